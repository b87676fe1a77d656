#pragma once

#include "platform/Pasteboard.h"

namespace platform
{

// The CLIPBOARD selection through QClipboard. On X11 the text stays available while the
// application runs (or until a clipboard manager takes it over).
class ClipboardPasteboard : public Pasteboard
{
public:
    void clearContents() override;
    bool writeString(const QString &text) override;
    bool writeImage(const QImage &image) override;
};

} // namespace platform
