#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <QXmlStreamAttributes>

// A WebDAV 207 Multi-Status body (RFC 4918, 13). Read with care, as a server
// may be hostile: a document type declaration is refused (so no entity is
// ever expanded or fetched), nesting is bounded, and every href is resolved
// against the request's address and refused when it leads outside the given
// scope. The caller bounds the body's size.
class MultiStatus {
public:
    inline static const QString kDav = QStringLiteral("DAV:");
    inline static const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
    inline static const QString kCalendarServer = QStringLiteral("http://calendarserver.org/ns/");

    // An element inside a property, as the server wrote it. A DAV:href
    // element's address is in url, resolved and checked.
    struct Element {
        QString namespaceUri;
        QString name;
        QString text;
        QXmlStreamAttributes attributes;
        QList<Element> children;
        QUrl url;

        bool is(QStringView ns, QStringView localName) const { return name == localName && namespaceUri == ns; }
        const Element *child(QStringView ns, QStringView localName) const;
        // The addresses of the DAV:href elements directly inside.
        QList<QUrl> hrefs() const;
    };

    struct Property {
        Element element;
        int status = 0;
    };

    struct Response {
        QUrl href;
        // The response's own status; 0 when it reports its properties instead.
        int status = 0;
        QList<Property> properties;

        // A property the server gave a value for (a 2xx propstat); null if not.
        const Element *property(QStringView ns, QStringView localName) const;
        // The resource is gone: 404 or 410 for it, or for all it was asked.
        bool isGone() const;
    };

    // Reads xml, the body of a request to base (after redirects). Every
    // response's href must lie within `within` (a collection's address, or an
    // origin with the path "/"); an href inside a property, on within's origin.
    bool read(const QByteArray &xml, const QUrl &base, const QUrl &within);

    // Why read() refused the body, for the log.
    const QString &errorText() const { return errorText_; }
    const QList<Response> &responses() const { return responses_; }
    // The multistatus's DAV:sync-token (RFC 6578); empty when it has none.
    const QString &syncToken() const { return syncToken_; }

    // The address's path, decoded, without a trailing slash: two addresses
    // name the same resource when these are equal.
    static QString pathKey(const QUrl &url);
    // Whether url is within (a collection's address, or an origin with path "/").
    static bool isWithin(const QUrl &url, const QUrl &within);

private:
    QString errorText_;
    QList<Response> responses_;
    QString syncToken_;
};
