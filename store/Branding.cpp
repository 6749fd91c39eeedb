#include "store/Branding.h"

#include "store/AppError.h"
#include "store/FileIo.h"
#include "store/ProfileFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <elf.h>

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
    link.text = file.readString(kOptions, prefix + QStringLiteral("Text"), QString());
    link.address = file.readString(kOptions, prefix + QStringLiteral("Link"), QString());
    link.fontName = file.readString(kOptions, prefix + QStringLiteral("FontName"), defaultFontName);
    link.color = quint32(file.readInteger(kOptions, prefix + QStringLiteral("FontColor"), 0x00FF0000));
    link.colorChosen = file.value(kOptions, prefix + QStringLiteral("FontColor")).has_value();
    link.fontSize = file.readInteger(kOptions, prefix + QStringLiteral("FontSize"), 12);
    link.bold = file.readBool(kOptions, prefix + QStringLiteral("FontBold"), false);
    link.italic = file.readBool(kOptions, prefix + QStringLiteral("FontItalic"), false);
    link.underline = file.readBool(kOptions, prefix + QStringLiteral("FontUnderline"), false);
    link.strikeout = file.readBool(kOptions, prefix + QStringLiteral("FontStrick"), false);
    link.top = file.readInteger(kOptions, prefix + QStringLiteral("Top"), 12);
    link.left = file.readInteger(kOptions, prefix + QStringLiteral("Left"), 16);
    return link;
}

// Where the program's own image ends in its executable, for an ELF file
// (its section headers and segments); 0 when the file is no ELF image.
qint64 imageEnd(QFile &file)
{
    Elf64_Ehdr header {};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return 0;
    qint64 end = qint64(header.e_shoff) + qint64(header.e_shnum) * header.e_shentsize;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment {};
        if (!file.seek(qint64(header.e_phoff) + qint64(i) * header.e_phentsize)
            || file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return 0;
        end = qMax(end, qint64(segment.p_offset + segment.p_filesz));
    }
    return qBound<qint64>(0, end, file.size());
}

// The bytes a distributor may have appended, with the image's last bytes
// that a marker could begin in: the image itself holds no marker, so the
// last one lies there, and a start need not read the whole image. A file
// that is no ELF image is read whole.
QByteArray appendedPart(const QString &executable)
{
    QFile file(executable);
    if (!file.open(QIODevice::ReadOnly))
        return FileIo::readBytes(executable, kMaxExecutableSize); // throws with the system's reason
    if (file.size() > kMaxExecutableSize)
        throw AppError::cannotOpenFile(executable, AppError::systemText(EFBIG));
    const qint64 start = qMax<qint64>(0, imageEnd(file) - (Branding::marker().size() - 1));
    if (!file.seek(start))
        throw AppError::cannotOpenFile(executable, file.errorString());
    return file.readAll();
}

} // namespace

namespace Branding {

QByteArray marker()
{
    QByteArray bytes(sizeof kMaskedMarker, Qt::Uninitialized);
    for (size_t i = 0; i < sizeof kMaskedMarker; ++i)
        bytes[qsizetype(i)] = char(kMaskedMarker[i] ^ kMask);
    return bytes;
}

bool markerAt(QByteArrayView data, qsizetype position)
{
    static const QByteArray bytes = marker();
    if (position < 0 || data.size() - position < bytes.size())
        return false;
    return std::memcmp(data.data() + position, bytes.constData(), size_t(bytes.size())) == 0;
}

qsizetype findLastMarker(QByteArrayView data)
{
    static const QByteArray bytes = marker();
    // Qt 6.4's backward search reads before the data when the data is
    // shorter than what it looks for.
    if (data.size() < bytes.size())
        return -1;
    // A backward search over the bytes read once; the end is tested first.
    return data.lastIndexOf(bytes);
}

bool extractBlock(const QString &executable, const QString &iniPath)
{
    const QByteArray image = appendedPart(executable);
    const qsizetype found = Branding::findLastMarker(image);
    if (found < 0)
        return false;
    const QByteArray block = image.sliced(found + marker().size());
    // Written afresh at every start, an unchanged i.ini would clash between
    // machines that share the folder through a sync tool.
    if (FileIo::tryReadBytes(iniPath) != block)
        FileIo::writeBytes(iniPath, block);
    return true;
}

BrandingSettings readSettings(const QString &iniPath, const QString &defaultFontName)
{
    const ProfileSnapshot file = ProfileSnapshot::read(iniPath);
    BrandingSettings settings;
    settings.title = file.readString(kOptions, QStringLiteral("Title"), QString());
    for (int i = 0; i < 3; ++i)
        settings.links[size_t(i)] = readLink(file, i + 1, defaultFontName);
    return settings;
}

BrandingSettings defaultSettings(const QString &defaultFontName)
{
    return readSettings(QString(), defaultFontName);
}

} // namespace Branding
