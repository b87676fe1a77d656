#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class QFile;
class QHttpMultiPart;

// The fields and files of a multipart/form-data body. Files are streamed from disk
// when the request is sent.
class HttpMultipartForm
{
public:
    HttpMultipartForm();
    ~HttpMultipartForm();
    HttpMultipartForm(HttpMultipartForm &&) noexcept;
    HttpMultipartForm &operator=(HttpMultipartForm &&) noexcept;

    void addFields(const QVariantMap &fields);
    // False, and nothing added, when the file cannot be opened for reading.
    bool addFile(const QString &name, const QString &fileName, const QByteArray &contentType, const QString &path);

    // The body for one request; the form is empty afterwards.
    QHttpMultiPart *takeBody();

private:
    struct Part {
        QString name;
        QString fileName; // empty for a field
        QByteArray contentType;
        QByteArray value;
        std::unique_ptr<QFile> file;
    };

    std::vector<Part> m_parts;
};
