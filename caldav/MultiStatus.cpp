/*
 * Turns a multistatus body into a list of responses, each with its href, its own status and its
 * properties as small element trees. MultiStatus::read() hands the work to a Reader, which walks
 * the XML once from the top down: root, response, propstat, then readElement() recursively for
 * each property. Below the root, each level leaves the stream on the end tag of the element it was
 * given, which lets the loop above it carry on. Addresses go through resolve() as they are met,
 * and one failure ends the whole read with no responses kept.
 */
#include "caldav/MultiStatus.h"

#include "caldav/DavAccount.h"

#include <QXmlStreamReader>

#include <optional>

namespace {

// Deeper than any property a CalDAV server writes, shallow enough that a
// hostile body cannot exhaust the stack.
constexpr int kMaxDepth = 32;

// Compares the namespace, not the prefix: d:href and D:href are the same name when both prefixes
// are bound to DAV:.
bool isDav(const QXmlStreamReader &reader, QStringView name)
{
    return reader.name() == name && reader.namespaceUri() == MultiStatus::kDav;
}

// "HTTP/1.1 404 Not Found" -> 404; 0 when unreadable.
int statusCode(const QString &line)
{
    const QStringList parts = line.simplified().split(QLatin1Char(' '));
    if (parts.size() < 2 || !parts.first().startsWith(QLatin1String("HTTP/")))
        return 0;
    bool ok = false;
    const int code = parts.at(1).toInt(&ok);
    // "HTTP/1.1 700 X" gives 0 too. A property with that status is neither a value to property()
    // nor a sign of absence to isGone().
    return ok && code >= 100 && code <= 599 ? code : 0;
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// Serves one body, once. When a method returns false, its caller must give up as well, since the
// stream may then stand in the middle of an element.
class Reader {
public:
    Reader(const QByteArray &xml, const QUrl &base, const QUrl &within)
        : xml_(xml), base_(base), within_(within)
    {
    }

    bool read(QList<MultiStatus::Response> &responses, QString &syncToken)
    {
        if (!readRoot())
            return false;
        // Every branch has to consume its element up to the end tag; otherwise nextChild() would
        // step into that element's children instead of on to its sibling.
        while (nextChild()) {
            if (isDav(xml_, u"response")) {
                MultiStatus::Response response;
                if (!readResponse(response))
                    return false;
                responses.append(response);
            } else if (isDav(xml_, u"sync-token")) {
                // A child element in here makes readElementText() raise a stream error, which ends
                // the loop and fails the read.
                syncToken = xml_.readElementText().trimmed();
            } else {
                xml_.skipCurrentElement();
            }
        }
        // nextChild() gives false both at the end tag and on an error; this tells the two apart.
        return !failed();
    }

    QString error() const { return error_.isEmpty() ? xml_.errorString() : error_; }

private:
    // Keeps the first reason only, and returns false so that a caller can fail and return in one
    // statement.
    bool fail(const QString &why)
    {
        if (error_.isEmpty())
            error_ = why;
        return false;
    }
    bool failed() const { return !error_.isEmpty() || xml_.hasError(); }

    bool readRoot()
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::DTD:
                return fail(QStringLiteral("a document type declaration"));
            case QXmlStreamReader::StartElement:
                if (!isDav(xml_, u"multistatus"))
                    return fail(QStringLiteral("the root is %1, not a multistatus").arg(xml_.name()));
                return true;
            default:
                break;
            }
        }
        return fail(xml_.hasError() ? xml_.errorString() : QStringLiteral("no root element"));
    }

    // The next child element of the current one; false at its end, or on an error.
    bool nextChild() { return xml_.readNextStartElement() && !failed(); }

    bool readResponse(MultiStatus::Response &response)
    {
        bool hasHref = false;
        while (nextChild()) {
            if (isDav(xml_, u"href")) {
                // A response may name several resources sharing one status;
                // the first one is enough for what this client asks.
                const QString text = xml_.readElementText();
                // The text is read already, so the stream stands at this element's end and the
                // loop can go on.
                if (hasHref)
                    continue;
                const std::optional<QUrl> href = resolve(text, true);
                if (!href)
                    return fail(QStringLiteral("the href %1 lies outside %2").arg(text.trimmed(), within_.toDisplayString()));
                response.href = *href;
                hasHref = true;
            } else if (isDav(xml_, u"status")) {
                response.status = statusCode(xml_.readElementText());
            } else if (isDav(xml_, u"propstat")) {
                if (!readPropStat(response))
                    return false;
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (failed())
            return false;
        if (!hasHref)
            return fail(QStringLiteral("a response without an href"));
        return true;
    }

    bool readPropStat(MultiStatus::Response &response)
    {
        // Collected first and given their status after the loop, as the status element may follow
        // prop. A prop with two elements, then "HTTP/1.1 404 Not Found", stores both with 404;
        // without a readable status they get 0.
        QList<MultiStatus::Element> properties;
        int status = 0;
        while (nextChild()) {
            if (isDav(xml_, u"prop")) {
                while (nextChild()) {
                    MultiStatus::Element element;
                    if (!readElement(element, 1))
                        return false;
                    properties.append(element);
                }
            } else if (isDav(xml_, u"status")) {
                status = statusCode(xml_.readElementText());
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (failed())
            return false;
        for (MultiStatus::Element &element : properties)
            response.properties.append({std::move(element), status});
        return true;
    }

    // The current start element with everything inside it, up to its end.
    bool readElement(MultiStatus::Element &element, int depth)
    {
        // The property itself is depth 1, so 32 levels are read and an element at depth 33 fails
        // the whole body.
        if (depth > kMaxDepth)
            return fail(QStringLiteral("elements nested deeper than %1").arg(kMaxDepth));
        element.namespaceUri = xml_.namespaceUri().toString();
        element.name = xml_.name().toString();
        element.attributes = xml_.attributes();
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::Characters:
                // Appended, as text can come in pieces around child elements: "a", a child, then
                // "b" make "ab". The child keeps its own text.
                element.text += xml_.text();
                break;
            case QXmlStreamReader::StartElement: {
                MultiStatus::Element child;
                if (!readElement(child, depth + 1))
                    return false;
                element.children.append(std::move(child));
                break;
            }
            case QXmlStreamReader::EndElement:
                // This is the element's own end tag, since the recursive call has consumed those
                // of its children. Only now is the text complete enough to resolve.
                if (element.is(MultiStatus::kDav, u"href")) {
                    const std::optional<QUrl> href = resolve(element.text, false);
                    if (!href)
                        return fail(QStringLiteral("the href %1 lies outside %2")
                                        .arg(element.text.trimmed(), DavAccount::originOf(within_).toDisplayString()));
                    element.url = *href;
                }
                return true;
            case QXmlStreamReader::EntityReference:
            case QXmlStreamReader::DTD:
                return fail(QStringLiteral("an entity reference"));
            case QXmlStreamReader::Invalid:
                // error_ stays empty here, so error() reports the parser's message.
                return false;
            default:
                break;
            }
        }
        return false;
    }

    // Makes an href absolute and checks its scope; nothing when it is empty, malformed, carries
    // user information or lies outside. A response's own href must be in within_, one inside a
    // property only on the same origin. With a base path of /cal/tasks/, "a.ics" becomes
    // /cal/tasks/a.ics.
    std::optional<QUrl> resolve(const QString &text, bool inCollection) const
    {
        const QUrl reference(text.trimmed(), QUrl::StrictMode);
        if (!reference.isValid() || !reference.userInfo().isEmpty())
            return std::nullopt;
        QUrl url = base_.resolved(reference);
        url.setFragment(QString());
        if (inCollection ? !MultiStatus::isWithin(url, within_) : !MultiStatus::isWithin(url, DavAccount::originOf(within_)))
            return std::nullopt;
        return url;
    }

    QXmlStreamReader xml_;
    QUrl base_;
    QUrl within_;
    QString error_;
};

} // namespace

// The first match among the direct children, not deeper ones. The pointer leads into children and
// holds only while that list is unchanged.
const MultiStatus::Element *MultiStatus::Element::child(QStringView ns, QStringView localName) const
{
    for (const Element &element : children) {
        if (element.is(ns, localName))
            return &element;
    }
    return nullptr;
}

// Needs no check of its own: readElement() has failed the body unless each href's address
// resolved.
QList<QUrl> MultiStatus::Element::hrefs() const
{
    QList<QUrl> found;
    for (const Element &element : children) {
        if (element.is(kDav, u"href"))
            found.append(element.url);
    }
    return found;
}

// A property listed under 404 gives null, the same as one the server did not mention.
const MultiStatus::Element *MultiStatus::Response::property(QStringView ns, QStringView localName) const
{
    for (const Property &property : properties) {
        if (isSuccess(property.status) && property.element.is(ns, localName))
            return &property.element;
    }
    return nullptr;
}

bool MultiStatus::Response::isGone() const
{
    if (status == 404 || status == 410)
        return true;
    // Any other status of its own settles it. A response with neither status nor properties must
    // be stopped here, or the loop below would find nothing against it and call it gone.
    if (status != 0 || properties.isEmpty())
        return false;
    // One property with 200, or with an unreadable status, is enough to keep the resource: 404 and
    // 200 give false, 404 and 410 give true.
    for (const Property &property : properties) {
        if (property.status != 404 && property.status != 410)
            return false;
    }
    return true;
}

bool MultiStatus::read(const QByteArray &xml, const QUrl &base, const QUrl &within)
{
    responses_.clear();
    syncToken_.clear();
    errorText_.clear();
    Reader reader(xml, base, within);
    if (reader.read(responses_, syncToken_))
        return true;
    errorText_ = reader.error();
    // Reader fills the members directly, so whatever it read before failing is dropped and a
    // caller never sees half a body.
    responses_.clear();
    syncToken_.clear();
    return false;
}

// "/cal/my%20tasks/" gives "/cal/my tasks", and "/" gives an empty key. The host is not part of
// it, so keys are only comparable between addresses of one origin.
QString MultiStatus::pathKey(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool MultiStatus::isWithin(const QUrl &url, const QUrl &within)
{
    if (!url.isValid() || DavAccount::originOf(url) != DavAccount::originOf(within))
        return false;
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    // Dot segments that survived resolving were written percent-encoded, and
    // a server may still take them as steps up.
    for (const QStringView segment : QStringView(path).split(QLatin1Char('/'))) {
        if (segment == u"." || segment == u"..")
            return false;
    }
    const QString collection = pathKey(within);
    const QString key = pathKey(url);
    // The added slash keeps siblings out: for /cal/tasks, the path /cal/tasks/a.ics matches and
    // /cal/tasks-old does not. An origin's key is empty, so any path on it matches.
    return key == collection || key.startsWith(collection + QLatin1Char('/'));
}
