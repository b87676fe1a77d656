/*
 * Gathers fields and opened files as parts, then turns them into one QHttpMultiPart in the order
 * they were added. Ownership of the files moves from the form to that body in takeBody().
 */
#include "base/net/HttpMultipartForm.h"

#include "base/net/HttpParameters.h"

#include <QFile>
#include <QHttpMultiPart>

namespace
{

// Quotes in a name would end the header parameter early.
QString headerParameter(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('"'), QLatin1String("%22"));
}

} // namespace

// Defined here because the header only declares QFile, and destroying a unique_ptr to it needs the
// complete type.
HttpMultipartForm::HttpMultipartForm() = default;
HttpMultipartForm::~HttpMultipartForm() = default;
HttpMultipartForm::HttpMultipartForm(HttpMultipartForm &&) noexcept = default;
HttpMultipartForm &HttpMultipartForm::operator=(HttpMultipartForm &&) noexcept = default;

void HttpMultipartForm::addFields(const QVariantMap &fields)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        m_parts.push_back(Part { it.key(), {}, {}, HttpParameters::text(it.value()).toUtf8(), nullptr });
}

bool HttpMultipartForm::addFile(
    const QString &name, const QString &fileName, const QByteArray &contentType, const QString &path)
{
    // Opened now rather than at sending, so the caller learns of an unreadable file before a
    // request exists. The file stays open until the body or the form is destroyed.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return false;
    m_parts.push_back(Part { name, fileName, contentType, {}, std::move(file) });
    return true;
}

QHttpMultiPart *HttpMultipartForm::takeBody()
{
    // The body has no parent, so the caller must take ownership and keep it alive until the
    // request has ended.
    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (Part &part : m_parts) {
        QHttpPart httpPart;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(headerParameter(part.name));
        if (part.file) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(headerParameter(part.fileName));
            httpPart.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
            httpPart.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            // setBodyDevice() does not take ownership; as a child of the body, the file lives
            // exactly as long as the data may be read.
            QFile *file = part.file.release();
            file->setParent(body);
            httpPart.setBodyDevice(file);
        } else {
            httpPart.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            httpPart.setBody(part.value);
        }
        body->append(httpPart);
    }
    m_parts.clear();
    return body;
}
