#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <time.h>

// The system's time zone for as long as it lives, as TZ sets it for Qt and
// the C library alike.
class SystemZone {
public:
    explicit SystemZone(const QByteArray &zone) : saved_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~SystemZone()
    {
        if (saved_.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved_);
        ::tzset();
    }
    SystemZone(const SystemZone &) = delete;
    SystemZone &operator=(const SystemZone &) = delete;

private:
    QByteArray saved_;
};
