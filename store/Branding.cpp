#include "store/Branding.h"

#include "store/FileIo.h"
#include "store/ProfileFile.h"

#include <cstring>

namespace {

// The marker's bytes, each XOR 0x5A.
constexpr unsigned char kMaskedMarker[40] = {
    0x3B, 0x3B, 0x3C, 0x31, 0x36, 0x30, 0x3C, 0x29, 0x3E, 0x36, 0x31, 0x30, 0x3E, 0x3B,
    0x29, 0x36, 0x31, 0x30, 0x29, 0x3E, 0x3B, 0x36, 0x31, 0x3C, 0x30, 0x29, 0x3E, 0x3B,
    0x36, 0x31, 0x3C, 0x30, 0x36, 0x61, 0x3B, 0x29, 0x3E, 0x31, 0x30, 0x3C};
constexpr unsigned char kMask = 0x5A;

// The executable is read whole; no program of ours comes near this size.
constexpr qint64 kMaxExecutableSize = qint64(1) << 30;

const QString kOptions = QStringLiteral("Options");

LinkStyle readLink(const ProfileSnapshot &file, int number, const QString &defaultFontName)
{
    const QString prefix = QStringLiteral("Link%1").arg(number);
    LinkStyle link;
    link.text = file.ReadString(kOptions, prefix + QStringLiteral("Text"), QString());
    link.address = file.ReadString(kOptions, prefix + QStringLiteral("Link"), QString());
    link.fontName = file.ReadString(kOptions, prefix + QStringLiteral("FontName"), defaultFontName);
    link.color = quint32(file.ReadInteger(kOptions, prefix + QStringLiteral("FontColor"), 0x00FF0000));
    link.fontSize = file.ReadInteger(kOptions, prefix + QStringLiteral("FontSize"), 12);
    link.bold = file.ReadBool(kOptions, prefix + QStringLiteral("FontBold"), false);
    link.italic = file.ReadBool(kOptions, prefix + QStringLiteral("FontItalic"), false);
    link.underline = file.ReadBool(kOptions, prefix + QStringLiteral("FontUnderline"), false);
    link.strikeout = file.ReadBool(kOptions, prefix + QStringLiteral("FontStrick"), false);
    link.top = file.ReadInteger(kOptions, prefix + QStringLiteral("Top"), 12);
    link.left = file.ReadInteger(kOptions, prefix + QStringLiteral("Left"), 16);
    return link;
}

} // namespace

QByteArray BrandingMarker()
{
    QByteArray marker(sizeof kMaskedMarker, Qt::Uninitialized);
    for (size_t i = 0; i < sizeof kMaskedMarker; ++i)
        marker[qsizetype(i)] = char(kMaskedMarker[i] ^ kMask);
    return marker;
}

bool MarkerAt(QByteArrayView data, qsizetype position)
{
    static const QByteArray marker = BrandingMarker();
    if (position < 0 || data.size() - position < marker.size())
        return false;
    return std::memcmp(data.data() + position, marker.constData(), size_t(marker.size())) == 0;
}

qsizetype FindLastMarker(QByteArrayView data)
{
    static const QByteArray marker = BrandingMarker();
    // A backward search over the bytes read once; the end is tested first.
    return data.lastIndexOf(marker);
}

bool ExtractBrandingBlock(const QString &executable, const QString &iniPath)
{
    const QByteArray image = ReadFileBytes(executable, kMaxExecutableSize);
    const qsizetype marker = FindLastMarker(image);
    if (marker < 0)
        return false;
    WriteFileBytes(iniPath, image.sliced(marker + BrandingMarker().size()));
    return true;
}

BrandingSettings ReadBrandingSettings(const QString &iniPath, const QString &defaultFontName)
{
    const ProfileSnapshot file = ProfileSnapshot::Read(iniPath);
    BrandingSettings settings;
    settings.title = file.ReadString(kOptions, QStringLiteral("Title"), QString());
    for (int i = 0; i < 3; ++i)
        settings.links[size_t(i)] = readLink(file, i + 1, defaultFontName);
    return settings;
}

BrandingSettings DefaultBrandingSettings(const QString &defaultFontName)
{
    return ReadBrandingSettings(QString(), defaultFontName);
}
