#pragma once

// The year archives the report benchmarks read: 0, 10,000 and 100,000 slips
// with a few hundred names (the years 2011, 2010 and 2009 of the program
// folder in use), and 10,000 and 100,000 slips of a practice, where nearly
// every payer is different (2007 and 2008).
#include "municipalities/comuni.h"
#include "slips/archivio.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <iterator>

inline QString annoProva(qint64 n, bool pratica = false)
{
    if (pratica)
        return n >= 100000 ? QStringLiteral("2008") : QStringLiteral("2007");
    return n >= 100000 ? QStringLiteral("2009") : n > 0 ? QStringLiteral("2010") : QStringLiteral("2011");
}

inline QString archivioProva(qint64 n, bool pratica = false)
{
    return ArchivioAnnuale::percorsoArchivio(annoProva(n, pratica));
}

// Amounts of every kind (blank and zero euros among them), the account and
// the payment kind of slip i.
inline void importoProva(SchedaCedolarino &s, int i)
{
    s.imposta(QStringLiteral("Cifre"), i % 97 == 0 ? QString() : i % 89 == 0 ? QStringLiteral("0")
                                                                            : QString::number((i * 7919) % 100000));
    s.imposta(QStringLiteral("CentCifra"), QString::number(i % 100).rightJustified(2, QLatin1Char('0')));
    s.imposta(QStringLiteral("AnnoImposta"), QStringLiteral("09"));
    s.imposta(QStringLiteral("Acconto"), i % 3 ? SchedaCedolarino::vero() : SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Saldo"), i % 5 ? SchedaCedolarino::falso() : SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
}

inline void scriviFileProva(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
        qFatal("cannot write the benchmark archive");
}

// A fifth as many payers as slips written in two ways, 800 holders.
inline void scriviArchivioProva(int schede)
{
    QByteArray dati;
    dati.reserve(qsizetype(schede) * SchedaCedolarino::kLunghezza);
    for (int i = 1; i <= schede; ++i) {
        SchedaCedolarino s;
        s.imposta(QStringLiteral("CC"), QString::number(10000 + i % 5000));
        importoProva(s, i);
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI LOCALITA %1").arg(i % 800));
        const QString esecutore = QStringLiteral("Esecutore numero %1 via Roma").arg(i % (schede / 5));
        s.imposta(QStringLiteral("Esecutore"), i % 2 ? esecutore.toUpper() : esecutore);
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        dati += s.codifica();
    }
    scriviFileProva(archivioProva(schede), dati);
}

// A practice's archive: each payer filed as a practice files them (surname
// and name, street, house number, postcode and town; accented letters and
// apostrophes among them), nearly all different: one slip in ten is the
// balance of a payer met a few slips before, one in fifty is written in
// small letters. The holder is the payer's town among the municipalities of
// the code picker, "COMUNE DI " and its name: about as many as there are.
inline void scriviArchivioPratica(int schede)
{
    static const char *const cognomi[] = {
        "ROSSI", "RUSSO", "FERRARI", "ESPOSITO", "BIANCHI", "ROMANO", "COLOMBO", "RICCI", "MARINO", "GRECO",
        "BRUNO", "GALLO", "CONTI", "DE LUCA", "MANCINI", "COSTA", "GIORDANO", "RIZZO", "LOMBARDI", "MORETTI",
        "BARBIERI", "FONTANA", "SANTORO", "MARIANI", "RINALDI", "CARUSO", "FERRARA", "GALLI", "MARTINI", "LEONE",
        "LONGO", "GENTILE", "MARTINELLI", "VITALE", "LOMBARDO", "SERRA", "COPPOLA", "DE SANTIS", "D'ANGELO",
        "MARCHETTI", "PARISI", "VILLA", "CONTE", "FERRARO", "FERRI", "FABBRI", "BIANCO", "MARINI", "GRASSO",
        "VALENTINI", "MESSINA", "SALA", "DE ANGELIS", "GATTI", "PELLEGRINI", "PALUMBO", "SANNA", "FARINA", "RIZZI",
        "MONTI", "CATTANEO", "MORELLI", "AMATO", "SILVESTRI", "MAZZA", "TESTA", "GRASSI", "PELLEGRINO", "CARBONE",
        "GIULIANI", "BENEDETTI", "BARONE", "ROSSETTI", "CAPUTO", "MONTANARI", "GUERRA", "PALMIERI", "BERNARDI",
        "MARTINO", "FIORE", "DE ROSA", "FERRETTI", "BELLINI", "BASILE", "RIVA", "DONATI", "PIRAS", "VITALI",
        "BATTAGLIA", "SARTORI", "NERI", "COSTANTINI", "MILANI", "PAGANO", "RUGGIERO", "SORRENTINO", "D'AMICO",
        "ORLANDO", "DAMICO", "NEGRI", "PERÙ", "DELL'ORTO", "NICOLÒ"};
    static const char *const nomi[] = {
        "MARIO", "GIUSEPPE", "ANTONIO", "GIOVANNI", "LUIGI", "FRANCESCO", "ANGELO", "VINCENZO", "PIETRO",
        "SALVATORE", "CARLO", "FRANCO", "DOMENICO", "BRUNO", "PAOLO", "MICHELE", "GIORGIO", "ALDO", "SERGIO",
        "LUCIANO", "MARIA", "ANNA", "GIUSEPPINA", "ROSA", "ANGELA", "GIOVANNA", "TERESA", "LUCIA", "CARMELA",
        "CATERINA", "FRANCESCA", "ANNA MARIA", "ANTONIETTA", "CARLA", "ELENA", "CONCETTA", "RITA", "MARGHERITA",
        "NICCOLÒ", "ILARIA", "LUCA", "ANDREA", "MARCO", "MATTEO", "ALESSANDRO", "DAVIDE", "SIMONE", "FEDERICO",
        "GIULIA", "CHIARA", "SARA", "MARTINA", "VALENTINA", "ALESSIA", "SILVIA", "ELISA", "PAOLA", "ROBERTA"};
    static const char *const vie[] = {
        "VIA ROMA", "VIA GARIBALDI", "VIA MAZZINI", "VIA CAVOUR", "VIA VITTORIO EMANUELE II", "VIA DANTE ALIGHIERI",
        "VIA MARCONI", "VIA XX SETTEMBRE", "VIA MATTEOTTI", "VIA VERDI", "VIA GRAMSCI", "VIA DELLA REPUBBLICA",
        "VIA UMBERTO I", "VIA DON MINZONI", "VIA SAN FRANCESCO D'ASSISI", "VIA DEI MILLE", "VIA PIAVE",
        "VIA TRIESTE", "VIA TRENTO", "VIA MILANO", "VIA TORINO", "VIA NAPOLI", "VIA FIRENZE", "VIA LEOPARDI",
        "VIA MANZONI", "VIA PASCOLI", "VIA CARDUCCI", "VIA DELLE ROSE", "VIA DEI GIGLI", "VIA DEL MARE",
        "VIALE EUROPA", "VIALE DELLA LIBERTÀ", "VIALE ITALIA", "CORSO ITALIA", "CORSO GARIBALDI",
        "CORSO VITTORIO EMANUELE", "PIAZZA DEL POPOLO", "PIAZZA DUOMO", "PIAZZA MUNICIPIO", "LARGO ARGENTINA",
        "VICOLO STRETTO", "STRADA PROVINCIALE 12", "LOCALITÀ CASE SPARSE", "CONTRADA SAN NICOLA"};
    // The towns: "A001, ABANO TERME PD" gives "ABANO TERME" and "PD".
    QStringList comuni;
    quorvale::CaricaComuniAB(comuni);
    quorvale::CaricaComuniC(comuni);
    quorvale::CaricaComuniDM(comuni);
    quorvale::CaricaComuniNP(comuni);
    quorvale::CaricaComuniQS(comuni);
    quorvale::CaricaComuniTZ(comuni);
    QStringList citta, province;
    for (const QString &c : std::as_const(comuni)) {
        citta << c.mid(6, c.size() - 9);
        province << c.right(2);
    }
    // The same numbers on every platform.
    std::uint64_t stato = 0x9E3779B97F4A7C15u;
    const auto caso = [&stato](std::uint64_t n) {
        stato = stato * 6364136223846793005u + 1442695040888963407u;
        return int((stato >> 33) % n);
    };
    QList<QString> pagatori;
    pagatori.reserve(schede);
    QByteArray dati;
    dati.reserve(qsizetype(schede) * SchedaCedolarino::kLunghezza);
    for (int i = 1; i <= schede; ++i) {
        SchedaCedolarino s;
        importoProva(s, i);
        const int comune = caso(quint64(citta.size()));
        QString esecutore;
        if (i % 10 == 0 && !pagatori.isEmpty()) {
            esecutore = pagatori.at(pagatori.size() - 1 - caso(std::min<quint64>(pagatori.size(), 20)));
        } else {
            esecutore = QString::fromUtf8(cognomi[caso(std::size(cognomi))]) + QLatin1Char(' ')
                + QString::fromUtf8(nomi[caso(std::size(nomi))]) + QStringLiteral(" - ")
                + QString::fromUtf8(vie[caso(std::size(vie))]) + QStringLiteral(", ") + QString::number(1 + caso(250))
                + QStringLiteral(" - ") + QString::number(10000 + caso(89999)) + QLatin1Char(' ')
                + citta.at(comune) + QStringLiteral(" (") + province.at(comune)
                + QLatin1Char(')');
            if (i % 50 == 1)
                esecutore = esecutore.toLower();
        }
        pagatori.append(esecutore);
        s.imposta(QStringLiteral("Esecutore"), esecutore);
        s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI ") + citta.at(comune));
        s.imposta(QStringLiteral("CC"), QString::number(1000000 + comune * 97));
        s.imposta(QStringLiteral("CodFisc"), QStringLiteral("PRT%1").arg(i, 13, 10, QLatin1Char('0')));
        dati += s.codifica();
    }
    scriviFileProva(archivioProva(schede, true), dati);
}

// Every archive above, into the program folder in use.
inline void scriviArchiviProva()
{
    for (int n : {0, 10000, 100000})
        scriviArchivioProva(n);
    for (int n : {10000, 100000})
        scriviArchivioPratica(n);
}
