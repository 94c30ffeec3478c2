#include "ambiente.h"
#include "utentecomune.h"
#include "../registry/registri_prova.h"

#include "registry/frmfindesecutore.h"
#include "registry/frmfindintestatario.h"
#include "reports/frmfindvalori.h"
#include "slips/frmcedolarini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include "common/elenchi.h"
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// An archive that is there but cannot be opened is not an empty archive:
// browsing says it cannot be opened and leaves the window as it was, and
// nothing writes to it as if it were empty.

namespace {

enum class Finestre { Cedolarini, Intestatari, Esecutori };
enum class Elenco { Ricerca, Intestatari, Esecutori };
enum class Guasto { Cartella, SenzaLettura, CollegamentoPendente };

struct Editore
{
    QWidget *w;
    QString file;
    QByteArray dati;
    const char *primo;
    const char *nuovo;
    const char *salva;
    const char *elimina;
};

Editore apri(Finestre f)
{
    if (f == Finestre::Cedolarini) {
        FrmCedolarini *w = frmCedolarini();
        w->lblFile->setText(QStringLiteral("2009"));
        w->mostra();
        return {w, QStringLiteral("2009.ccp"), archivioProva(2), "txtCC", "imgNuovo", "imgSalva", "imgGuida"};
    }
    const Registro r = f == Finestre::Intestatari ? Registro::Intestatari : Registro::Esecutori;
    return {editore(r), nomeFile(r), registroProva(r, 2), primoCampo(r), "cmdNuovo", "cmdSalva", "cmdElimina"};
}

// What stands at a path, to tell that nothing changed it.
QString stato(const QString &percorso)
{
    const QFileInfo fi(percorso);
    if (fi.isSymLink())
        return QStringLiteral("collegamento a ") + fi.symLinkTarget()
               + (QFileInfo::exists(fi.symLinkTarget()) ? QStringLiteral(", presente") : QStringLiteral(", mancante"));
    if (fi.isDir())
        return QStringLiteral("cartella di %1 voci").arg(QDir(percorso).entryList(QDir::NoDotAndDotDot).size());
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("illeggibile");
}

} // namespace

Q_DECLARE_METATYPE(Finestre)
Q_DECLARE_METATYPE(Guasto)
Q_DECLARE_METATYPE(Elenco)

class TestIlleggibile : public QObject
{
    Q_OBJECT

private slots:
    void archivioIllegibile_data();
    void archivioIllegibile();
    void elencoIllegibile_data();
    void elencoIllegibile();
};

// The ways an archive can be there and still not open.
static const QList<QPair<const char *, Guasto>> kGuasti = {
    {"una cartella al suo posto", Guasto::Cartella},
    {"senza permesso di lettura", Guasto::SenzaLettura},
    {"collegamento a un file mancante", Guasto::CollegamentoPendente}};

void TestIlleggibile::archivioIllegibile_data()
{
    QTest::addColumn<Finestre>("finestra");
    QTest::addColumn<Guasto>("guasto");
    const QList<QPair<const char *, Finestre>> finestre = {
        {"cedolarini", Finestre::Cedolarini}, {"intestatari", Finestre::Intestatari},
        {"esecutori", Finestre::Esecutori}};
    for (const auto &f : finestre)
        for (const auto &g : kGuasti)
            QTest::addRow("%s, %s", f.first, g.first) << f.second << g.second;
}

void TestIlleggibile::archivioIllegibile()
{
    QFETCH(Finestre, finestra);
    QFETCH(Guasto, guasto);
    Ambiente a;
    QTemporaryDir altrove;
    Editore e = apri(finestra);
    a.scrivi(e.file, e.dati);
    clic(e.w, "cmdPrimo");
    const QString primo = controllo<QLineEdit>(e.w, e.primo)->text();
    QVERIFY(!primo.isEmpty());
    auto *posizione = controllo<QLabel>(e.w, "lblPosizione");
    QCOMPARE(posizione->text(), QStringLiteral(" 1"));

    // The archive becomes unreadable while the window shows its first record.
    const QString percorso = a.percorso(e.file);
    std::optional<UtenteComune> utente;
    switch (guasto) {
    case Guasto::Cartella:
        QVERIFY(QFile::remove(percorso));
        QVERIFY(QDir().mkdir(percorso));
        break;
    case Guasto::SenzaLettura:
        utente.emplace(QStringList{a.cartella()});
        if (!utente->attivo())
            QSKIP("file permissions cannot be made to bind here");
        QVERIFY(QFile::setPermissions(percorso, QFile::WriteOwner | QFile::WriteUser));
        break;
    case Guasto::CollegamentoPendente:
        QVERIFY(QFile::remove(percorso));
        QVERIFY(QFile::link(altrove.filePath(e.file), percorso));
        break;
    }
    const QString prima = stato(percorso);
    a.messaggi.azzera();

    for (const char *pulsante : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
        clic(e.w, pulsante);
        QCOMPARE(a.messaggi.mostrati.size(), 1);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: messaggio di errore"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
        QCOMPARE(a.messaggi.beeps, 1);
        QCOMPARE(posizione->text(), QStringLiteral(" 1"));
        QCOMPARE(controllo<QLineEdit>(e.w, e.primo)->text(), primo);
        a.messaggi.azzera();
    }

    // Saving the record on screen, deleting it, saving a new one: each fails.
    clic(e.w, e.salva);
    QVERIFY(a.messaggi.ultimo().titolo != QLatin1String("Salvataggio terminato"));
    clic(e.w, e.elimina);
    QVERIFY(a.messaggi.ultimo().titolo != QLatin1String("Cancellazione terminata"));
    clic(e.w, e.nuovo);
    controllo<QLineEdit>(e.w, e.primo)->setText(QStringLiteral("NUOVO"));
    clic(e.w, e.salva);
    QVERIFY(a.messaggi.ultimo().titolo != QLatin1String("Salvataggio terminato"));
    QCOMPARE(stato(percorso), prima);
    if (guasto == Guasto::SenzaLettura) {
        QVERIFY(QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner));
        utente.reset();
        QCOMPARE(a.leggi(e.file), e.dati);
    }
    QVERIFY(!QFileInfo::exists(altrove.filePath(e.file)));
    QCOMPARE(QDir(a.cartella()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot),
             QStringList{e.file});
}

void TestIlleggibile::elencoIllegibile_data()
{
    QTest::addColumn<Elenco>("elenco");
    QTest::addColumn<Guasto>("guasto");
    const QList<QPair<const char *, Elenco>> elenchi = {
        {"ricerca dei cedolarini", Elenco::Ricerca}, {"elenco intestatari", Elenco::Intestatari},
        {"elenco esecutori", Elenco::Esecutori}};
    for (const auto &e : elenchi)
        for (const auto &g : kGuasti)
            QTest::addRow("%s, %s", e.first, g.first) << e.second << g.second;
}

// The search lists say that the archive cannot be opened, when they open
// and at each key, instead of showing a year or a registry without records.
void TestIlleggibile::elencoIllegibile()
{
    QFETCH(Elenco, elenco);
    QFETCH(Guasto, guasto);
    Ambiente a;
    QTemporaryDir altrove;
    QString file;
    QByteArray dati;
    if (elenco == Elenco::Ricerca) {
        file = QStringLiteral("2009.ccp");
        dati = archivioProva(2);
        frmCedolarini()->lblFile->setText(QStringLiteral("2009"));
    } else {
        const Registro r = elenco == Elenco::Intestatari ? Registro::Intestatari : Registro::Esecutori;
        file = nomeFile(r);
        dati = registroProva(r, 2);
    }
    a.scrivi(file, dati);
    const QString percorso = a.percorso(file);
    std::optional<UtenteComune> utente;
    switch (guasto) {
    case Guasto::Cartella:
        QVERIFY(QFile::remove(percorso));
        QVERIFY(QDir().mkdir(percorso));
        break;
    case Guasto::SenzaLettura:
        utente.emplace(QStringList{a.cartella()});
        if (!utente->attivo())
            QSKIP("file permissions cannot be made to bind here");
        QVERIFY(QFile::setPermissions(percorso, QFile::WriteOwner | QFile::WriteUser));
        break;
    case Guasto::CollegamentoPendente:
        QVERIFY(QFile::remove(percorso));
        QVERIFY(QFile::link(altrove.filePath(file), percorso));
        break;
    }
    const QString prima = stato(percorso);

    elenchi::ListaRighe *lista = nullptr;
    QWidget *w = nullptr;
    QWidget *chiave = nullptr;
    if (elenco == Elenco::Ricerca) {
        FrmFindValori *f = frmFindValori();
        w = f;
        lista = f->List1;
        chiave = f->cmdData;
    } else {
        ElencoAnagrafica *f = elenco == Elenco::Intestatari ? static_cast<ElencoAnagrafica *>(frmFindIntestatario())
                                                            : frmFindEsecutore();
        w = f;
        lista = f->lstCausali;
        chiave = f->cmdCategoria;
    }
    w->show();
    for (int volta = 1; volta <= 2; ++volta) {
        if (volta == 2)
            QTest::mouseClick(chiave, Qt::LeftButton);
        QCOMPARE(a.messaggi.mostrati.size(), volta);
        QCOMPARE(a.messaggi.ultimo().testo, QStringLiteral("Impossibile aprire il file."));
        QCOMPARE(a.messaggi.ultimo().titolo, QStringLiteral("Attenzione: messaggio di errore"));
        QCOMPARE(a.messaggi.ultimo().icona, msg::Icona::Critica);
        QCOMPARE(a.messaggi.beeps, volta);
        QCOMPARE(lista->count(), 0);
        if (elenco != Elenco::Ricerca)
            QCOMPARE(static_cast<ElencoAnagrafica *>(w)->lblTrovati->text(), QStringLiteral("0 schede trovate"));
    }
    QCOMPARE(stato(percorso), prima);
    if (guasto == Guasto::SenzaLettura) {
        QVERIFY(QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner));
        utente.reset();
        QCOMPARE(a.leggi(file), dati);
    }
    QVERIFY(!QFileInfo::exists(altrove.filePath(file)));
}

QTEST_MAIN(TestIlleggibile)
#include "tst_illeggibile.moc"
