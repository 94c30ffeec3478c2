#pragma once

// The year archives the report benchmarks read: 0, 10,000 and 100,000 slips
// in the years 2011, 2010 and 2009 of the program folder in use.
#include "slips/archivio.h"

#include <QByteArray>
#include <QFile>
#include <QString>

inline QString annoProva(qint64 n)
{
    return n >= 100000 ? QStringLiteral("2009") : n > 0 ? QStringLiteral("2010") : QStringLiteral("2011");
}

inline QString archivioProva(qint64 n)
{
    return ArchivioAnnuale::percorsoArchivio(annoProva(n));
}

// Amounts of every kind (blank and zero euros among them), a fifth as many
// payers as slips written in two ways, 800 holders.
inline void scriviArchivioProva(int schede)
{
    QByteArray dati;
    dati.reserve(qsizetype(schede) * SchedaCedolarino::kLunghezza);
    for (int i = 1; i <= schede; ++i) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
        s.imposta(QStringLiteral("Cifre"), i % 97 == 0 ? QString() : i % 89 == 0 ? QStringLiteral("0")
                                                                                : QString::number((i * 7919) % 100000));
        s.imposta(QStringLiteral("CentCifra"), QString::number(i % 100).rightJustified(2, QLatin1Char('0')));
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 800));
        const QString esecutore = QStringLiteral("Esecutore numero %1 via Roma").arg(i % (schede / 5));
        s.imposta(QStringLiteral("Esecutore"), i % 2 ? esecutore.toUpper() : esecutore);
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        s.imposta(QStringLiteral("AnnoImposta"), QStringLiteral("09"));
        s.imposta(QStringLiteral("Acconto"), i % 3 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
        s.imposta(QStringLiteral("Saldo"), i % 5 ? SchedaCedolarino::falso() : SchedaCedolarino::vero());
        s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
        dati += s.codifica();
    }
    QFile f(archivioProva(schede));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
        qFatal("cannot write the benchmark archive");
}
