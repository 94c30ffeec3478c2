// Every window readable on a light and on a dark desktop. The desktop's
// scheme reaches a Qt program as its application palette and, under the GTK
// theme, as palettes per widget class; the dark scheme here is both, set
// before the windows are made. Each window is opened where the program opens
// it and grabbed; each text is measured from the window's own pixels: within
// the text's rectangle the background is the commonest colour and the text
// the colour farthest from it, and the two must stand at least 4.5:1 apart
// (WCAG contrast). The layout's own colours stay what they are in every
// scheme, pictures included, and a disabled control reads as disabled.

#include "ambiente.h"
#include "finestreprova.h"

#include "backup/pagine.h"
#include "f24/frmcomuni.h"
#include "f24/frmf24_01.h"
#include "f24/frmimpostaf24.h"
#include "f24/frmstampa_f24.h"
#include "ici/frmici.h"
#include "ici/frmici02.h"
#include "ici/frminfoici.h"
#include "ici/frmmenuici.h"
#include "print/frmgrafica.h"
#include "print/frmimposta.h"
#include "print/frmstampach8bisl1.h"
#include "registry/frmcalciva.h"
#include "registry/frmcarta.h"
#include "registry/frmcf.h"
#include "registry/frmemail.h"
#include "registry/frmesecutori.h"
#include "registry/frmfindesecutore.h"
#include "registry/frmfindintestatario.h"
#include "registry/frmintestatari.h"
#include "registry/frmmenuanagrafica.h"
#include "reports/frmfindvalori.h"
#include "reports/frmriepiloghi.h"
#include "reports/frmselezione01.h"
#include "reports/frmtoexcel.h"
#include "shell/archiviopassword.h"
#include "shell/frmcambiapw.h"
#include "shell/frmhelpform.h"
#include "shell/frmmenu.h"
#include "shell/frmpassword.h"
#include "shell/frmsetnumpreven.h"
#include "slips/archivio.h"
#include "slips/frmcedolarini.h"
#include "slips/frmselezione.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <functional>

namespace {

using Azione = std::function<void()>;

// ---- The desktop's scheme ----------------------------------------------------

// The classes a desktop theme gives palettes of their own (as the GTK theme
// does through QApplication::setPalette(p, class)).
const char *const kClassi[] = {"QAbstractButton", "QPushButton", "QCheckBox", "QRadioButton", "QLabel",
                               "QLineEdit", "QComboBox", "QGroupBox", "QAbstractItemView", "QListView",
                               "QTextEdit", "QAbstractScrollArea", "QScrollBar", "QHeaderView"};

QPalette tavolozza(const QColor &finestra, const QColor &testo, const QColor &base, const QColor &testoBase,
                   const QColor &pulsante, const QColor &spento, const QColor &evidenza)
{
    QPalette p(pulsante, finestra);
    auto imposta = [&p](QPalette::ColorRole r, const QColor &attivo, const QColor &disattivo) {
        p.setColor(QPalette::Active, r, attivo);
        p.setColor(QPalette::Inactive, r, attivo);
        p.setColor(QPalette::Disabled, r, disattivo);
    };
    imposta(QPalette::Window, finestra, finestra);
    imposta(QPalette::WindowText, testo, spento);
    imposta(QPalette::Base, base, finestra);
    imposta(QPalette::AlternateBase, finestra, finestra);
    imposta(QPalette::Text, testoBase, spento);
    imposta(QPalette::Button, pulsante, pulsante);
    imposta(QPalette::ButtonText, testo, spento);
    imposta(QPalette::BrightText, Qt::white, Qt::white);
    imposta(QPalette::Light, pulsante.lighter(150), pulsante.lighter(150));
    imposta(QPalette::Midlight, pulsante.lighter(120), pulsante.lighter(120));
    imposta(QPalette::Mid, pulsante.darker(120), pulsante.darker(120));
    imposta(QPalette::Dark, pulsante.darker(150), pulsante.darker(150));
    imposta(QPalette::Shadow, Qt::black, Qt::black);
    imposta(QPalette::Highlight, evidenza, finestra);
    imposta(QPalette::HighlightedText, testo, spento);
    imposta(QPalette::ToolTipBase, finestra, finestra);
    imposta(QPalette::ToolTipText, testo, spento);
    imposta(QPalette::PlaceholderText, spento, spento);
    imposta(QPalette::Link, QColor(41, 128, 185), spento);
    return p;
}

enum class Schema { Chiaro, Scuro };

// Light: the style's own palette everywhere. Dark: a Breeze-Dark-like
// application palette and Adwaita-dark-like palettes for the widget classes,
// each a little different, as a GTK desktop hands them to the program.
void applicaSchema(Schema s)
{
    if (s == Schema::Chiaro) {
        const QPalette p = QApplication::style()->standardPalette();
        QApplication::setPalette(p);
        for (const char *c : kClassi)
            QApplication::setPalette(p, c);
        return;
    }
    QApplication::setPalette(tavolozza(QColor(0x31, 0x36, 0x3b), QColor(0xef, 0xf0, 0xf1), QColor(0x23, 0x26, 0x29),
                                       QColor(0xfc, 0xfc, 0xfc), QColor(0x31, 0x36, 0x3b), QColor(0x6e, 0x71, 0x75),
                                       QColor(0x3d, 0xae, 0xe9)));
    const QPalette classe = tavolozza(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                                      QColor(0xff, 0xff, 0xff), QColor(0x3a, 0x3a, 0x3a), QColor(0x91, 0x91, 0x90),
                                      QColor(0x15, 0x53, 0x9e));
    for (const char *c : kClassi)
        QApplication::setPalette(classe, c);
}

const char *nomeSchema(Schema s)
{
    return s == Schema::Chiaro ? "chiaro" : "scuro";
}

// ---- Measuring ---------------------------------------------------------------

double luminanza(QRgb c)
{
    auto lineare = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineare(qRed(c)) + 0.7152 * lineare(qGreen(c)) + 0.0722 * lineare(qBlue(c));
}

double contrasto(QRgb a, QRgb b)
{
    const double la = luminanza(a), lb = luminanza(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

struct Lettura
{
    QRgb sfondo = 0;
    QRgb testo = 0;
    double rapporto = 1;
    bool vuota = true;  // a single colour: nothing drawn there
};

// The commonest colour of a rectangle and the colour farthest from it.
Lettura leggi(const QImage &img, const QRect &area)
{
    Lettura l;
    const QRect r = area.intersected(img.rect());
    if (r.isEmpty())
        return l;
    QHash<QRgb, int> conta;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++conta[img.pixel(x, y) | 0xff000000u];
    int massimo = 0;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it)
        if (it.value() > massimo) {
            massimo = it.value();
            l.sfondo = it.key();
        }
    for (auto it = conta.cbegin(); it != conta.cend(); ++it) {
        const double c = contrasto(it.key(), l.sfondo);
        if (c > l.rapporto) {
            l.rapporto = c;
            l.testo = it.key();
        }
    }
    l.vuota = conta.size() < 2;
    return l;
}

QString esadecimale(QRgb c)
{
    return QColor(c).name();
}

struct Area
{
    QString nome;      // in a report
    QString oggetto;   // the control's objectName
    QRect rettangolo;  // in the window's coordinates
};

QString testoSenzaMnemonico(const QString &t)
{
    return QString(t).remove(QLatin1Char('&'));
}

// Where each text of the window goes: labels, buttons, check boxes and
// option buttons, frame captions, boxes, combo boxes, list lines.
QList<Area> testi(QWidget *finestra)
{
    QList<Area> out;
    for (QWidget *w : finestra->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(finestra) || !w->isEnabled() || parteInterna(w) || w->width() <= 0 || w->height() <= 0
            || w->visibleRegion().isEmpty())
            continue;
        auto aggiungi = [&](const QString &n, const QRect &locale) {
            const QRect r = locale.intersected(w->rect()).intersected(w->visibleRegion().boundingRect());
            if (!r.isEmpty())
                out << Area{n, w->objectName(), QRect(w->mapTo(finestra, r.topLeft()), r.size())};
        };
        const QFontMetrics fm(w->font());
        if (auto *l = qobject_cast<QLabel *>(w)) {
            if (!l->text().trimmed().isEmpty() && l->pixmap().isNull())
                aggiungi(nomeControllo(l), l->contentsRect());
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            const QString t = testoSenzaMnemonico(b->text());
            if (t.trimmed().isEmpty())
                continue;
            // The text, beside the icon when there is one, centred together.
            const int lt = fm.horizontalAdvance(t);
            const int li = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            const int x = (b->width() - lt - li) / 2 + li;
            aggiungi(nomeControllo(b), QRect(x - 2, (b->height() - fm.height()) / 2 - 1, lt + 4, fm.height() + 2));
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString t = testoSenzaMnemonico(b->text());
            if (t.trimmed().isEmpty())
                continue;
            const bool opzione = qobject_cast<QRadioButton *>(b) != nullptr;
            const int indicatore = b->style()->pixelMetric(opzione ? QStyle::PM_ExclusiveIndicatorWidth
                                                                   : QStyle::PM_IndicatorWidth, nullptr, b);
            const int spazio = b->style()->pixelMetric(opzione ? QStyle::PM_RadioButtonLabelSpacing
                                                               : QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            aggiungi(nomeControllo(b), QRect(indicatore + spazio, (b->height() - fm.height()) / 2 - 1,
                                    fm.horizontalAdvance(t) + 2, fm.height() + 2));
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (g->title().trimmed().isEmpty())
                continue;
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.lineWidth = 1;
            opt.textAlignment = g->alignment();
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            if (g->isFlat())
                opt.features |= QStyleOptionFrame::Flat;
            aggiungi(nomeControllo(g), g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g));
        } else if (auto *c = qobject_cast<QLineEdit *>(w)) {
            if (!c->text().isEmpty())
                aggiungi(nomeControllo(c), c->rect().adjusted(3, 3, -3, -3));
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            if (c->currentText().isEmpty())
                continue;
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.editable = c->isEditable();
            aggiungi(nomeControllo(c), c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c));
        } else if (auto *v = qobject_cast<QAbstractItemView *>(w)) {
            if (!v->model())
                continue;
            QWidget *vp = v->viewport();
            for (int riga = 0; riga < v->model()->rowCount(v->rootIndex()); ++riga) {
                const QRect r = v->visualRect(v->model()->index(riga, 0, v->rootIndex())).intersected(vp->rect());
                if (r.isEmpty())
                    continue;
                aggiungi(QStringLiteral("%1, line %2").arg(nomeControllo(v)).arg(riga + 1),
                         QRect(vp->mapTo(v, r.topLeft()), r.size()));
            }
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            if (!t->toPlainText().trimmed().isEmpty())
                aggiungi(nomeControllo(t), QRect(t->viewport()->mapTo(t, QPoint(0, 0)), t->viewport()->size()));
        }
    }
    return out;
}

QImage fotografia(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Texts the layout gives a colour of their own, which stays whatever it
// reads against: they are looked at for that colour instead.
const QHash<QString, QRgb> &coloriPropri()
{
    static const QHash<QString, QRgb> tutti = {
        {QStringLiteral("lblArchivio"), qRgb(128, 128, 128)},
        {QStringLiteral("lblNumVers"), qRgb(128, 128, 128)},
        {QStringLiteral("lblTrovati"), qRgb(255, 255, 255)},
        {QStringLiteral("lblInfo(11)"), qRgb(255, 255, 255)},  // the F24's teal bands
        {QStringLiteral("lblInfo(12)"), qRgb(255, 255, 255)},
    };
    return tutti;
}

// The texts of a window that read below 4.5:1, or not in their own colour.
QStringList illeggibili(QWidget *finestra)
{
    const QImage img = fotografia(finestra);
    QStringList out;
    for (const Area &a : testi(finestra)) {
        const Lettura l = leggi(img, a.rettangolo);
        const auto proprio = coloriPropri().constFind(a.oggetto);
        if (proprio != coloriPropri().constEnd()) {
            if (l.vuota || l.testo != proprio.value())
                out << QStringLiteral("%1 in %2, not in its own %3")
                           .arg(a.nome, esadecimale(l.testo), esadecimale(proprio.value()));
            continue;
        }
        if (!l.vuota && l.rapporto < 4.5)
            out << QStringLiteral("%1 %2:1 (%3 on %4)")
                       .arg(a.nome)
                       .arg(l.rapporto, 0, 'f', 2)
                       .arg(esadecimale(l.testo), esadecimale(l.sfondo));
    }
    return out;
}

// ---- Where the program opens each window --------------------------------------

struct Riga
{
    const char *finestra;  // the window under test
    Azione contesto;       // the windows beneath it
    Azione apri;           // opens it as the program does (returns when a modal one has closed)
    const char *avanti = nullptr;  // a control clicked once it shows (the next page)
};

// Every window with texts of its own (the decimal-separator window's texts
// are all pictures).
const QList<Riga> &righe()
{
    static const QList<Riga> tutte = {
        {"frmPassword", [] {}, [] { frmPassword()->mostra(); }},
        {"frmCambiaPW", [] {}, [] { frmCambiaPW()->mostra(); }},
        {"frmMenu", [] {}, menu},
        {"frmHelpForm", menu, [] { frmHelpForm()->mostraModale(); }},
        {"frmSelezione", menu, [] { clic(frmMenu(), "cmdCedolarini"); }},
        {"frmImposta", sceltaAnno, [] { clic(frmSelezione(), "cmdMargini"); }},
        {"frmToExcel", sceltaAnno, [] { clic(frmSelezione(), "cmdExcel"); }},
        {"frmBakFatt00", sceltaAnno, [] { clic(frmSelezione(), "cmdBackup"); }},
        {"frmBakFatt01", sceltaAnno, [] { modaleEPoi(frmBakFatt00(), "optBakDDT", "cmdAvanti"); }},
        {"frmRipFatt01", sceltaAnno, [] { modaleEPoi(frmBakFatt00(), "optRipDDT", "cmdAvanti"); }},
        {"frmCedolarini", sceltaAnno, [] { clic(frmSelezione(), "cmdAnno"); }},
        {"frmStampaCH8bisL1", cedolarini, [] { frmStampaCH8bisL1()->mostraModale(); }},
        {"frmGrafica", cedolarini, [] { modaleEPoi(frmStampaCH8bisL1(), nullptr, "cmdGrafica"); }},
        {"frmFindValori", cedolarini, [] { frmFindValori()->mostraModale(); }},
        {"frmFindIntestatario01", cedolarini, [] { frmFindIntestatario01()->mostraModale(); }},
        {"frmFindEsecutore01", cedolarini, [] { frmFindEsecutore01()->mostraModale(); }},
        {"frmCF", cedolarini, [] { frmCF()->mostraModale(); }},
        {"frmF24_01", cedolarini, [] { frmF24_01()->mostraModale(); }},
        {"frmF24_01", cedolarini, [] { frmF24_01()->mostraModale(); }, "cmdAvanti"},
        {"frmComuni", f24, [] { frmComuni()->mostraModale(); }},
        {"frmStampa_F24", f24, [] { frmStampa_F24()->mostraModale(); }},
        {"frmImpostaF24", f24, [] { frmImpostaF24()->mostraModale(); }},
        {"frmMenuICI", menu, [] { frmMenuICI()->mostraModale(); }},
        {"frmICI", menu, [] { modaleEPoi(frmMenuICI(), nullptr, "cmdApri"); }},
        {"frmICI02", menu, [] { modaleEPoi(frmMenuICI(), "optEsecutori", "cmdApri"); }},
        {"frmInfoICI", calcolatore, [] { frmInfoICI()->mostraModale(); }},
        {"frmMenuAnagrafica", menu, [] { frmMenuAnagrafica()->mostraModale(); }},
        {"frmIntestatari", menu, [] { modaleEPoi(frmMenuAnagrafica(), nullptr, "cmdApri"); }},
        {"frmEsecutori", menu, [] { modaleEPoi(frmMenuAnagrafica(), "optEsecutori", "cmdApri"); }},
        {"frmFindIntestatario", intestatari, [] { frmFindIntestatario()->mostraModale(); }},
        {"frmFindEsecutore", esecutori, [] { frmFindEsecutore()->mostraModale(); }},
        {"frmCalcIva", intestatari, [] { frmCalcIva()->mostraModale(); }},
        {"frmCarta", esecutori, [] { frmCarta()->mostraModale(); }},
        {"frmEmail", intestatari, [] { frmEmail()->mostraModale(); }},
        {"frmBakClientiIN", intestatari, [] { frmBakClientiIN()->mostraModale(); }},
        {"frmBakClientiES", esecutori, [] { frmBakClientiES()->mostraModale(); }},
        {"frmSelezione01", menu, [] { clic(frmMenu(), "cmdRiepilogo"); }},
        {"frmRiepiloghi", sceltaRiepilogo, [] { clic(frmSelezione01(), "cmdAnno"); }},
    };
    return tutte;
}

// An environment with something in every list: a slip in this year's
// archive, a holder and a payer in the registries.
void riempi(const Ambiente &a)
{
    QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), archiviopassword::kPredefinita));
    a.copiaDati(QStringLiteral("intestatario_scheda.idb"), QStringLiteral("Intestatari.idb"));
    a.copiaDati(QStringLiteral("esecutore_scheda.edb"), QStringLiteral("Esecutori.edb"));
    SchedaCedolarino s;
    s.imposta(QStringLiteral("CC"), QStringLiteral("12345678"));
    s.imposta(QStringLiteral("Cifre"), QStringLiteral("150"));
    s.imposta(QStringLiteral("CentCifra"), QStringLiteral("50"));
    s.imposta(QStringLiteral("Intestatario01"), QStringLiteral("COMUNE DI ROMA"));
    s.imposta(QStringLiteral("Esecutore"), QStringLiteral("ROSSI MARIO"));
    s.imposta(QStringLiteral("Acconto"), SchedaCedolarino::vero());
    s.imposta(QStringLiteral("Saldo"), SchedaCedolarino::falso());
    s.imposta(QStringLiteral("Ravvedimento"), SchedaCedolarino::falso());
    a.scrivi(QDate::currentDate().toString(QStringLiteral("yyyy")) + QStringLiteral(".ccp"), s.codifica());
}

// Opens the window of a row in the scheme and runs misura on it while it is
// on screen.
void conFinestra(const Riga &riga, const std::function<void(Finestra *)> &misura)
{
    const QString nome = QString::fromLatin1(riga.finestra);
    riga.contesto();
    QVERIFY(!QTest::currentTestFailed());
    quandoVisibile(nome, riga.apri, [&](Finestra *f) {
        if (riga.avanti)
            clic(f, riga.avanti);
        lasciaScorrere();
        misura(f);
    });
    lasciaScorrere();
}

// The most common colour around a point of a control (a 5 x 5 square).
QRgb coloreIn(const QImage &img, QWidget *finestra, QWidget *w, QPoint punto)
{
    return leggi(img, QRect(w->mapTo(finestra, punto) - QPoint(2, 2), QSize(5, 5))).sfondo;
}

bool contiene(const QImage &img, const QRect &r, QRgb colore)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) | 0xff000000u) == (colore | 0xff000000u))
                return true;
    return false;
}

} // namespace

class TstColori : public QObject
{
    Q_OBJECT

private slots:
    void testiLeggibili_data();
    void testiLeggibili();
    void entraSpentoEAcceso();
    void coloriFissi_data();
    void coloriFissi();
    void casellaEvidenziata_data();
    void casellaEvidenziata();
};

void TstColori::testiLeggibili_data()
{
    QTest::addColumn<int>("indice");
    QTest::addColumn<int>("schema");
    for (Schema s : {Schema::Chiaro, Schema::Scuro})
        for (int i = 0; i < righe().size(); ++i) {
            const Riga &r = righe().at(i);
            QTest::addRow("%s%s%s, %s", r.finestra, r.avanti ? " > " : "", r.avanti ? r.avanti : "", nomeSchema(s))
                << i << int(s);
        }
}

void TstColori::testiLeggibili()
{
    QFETCH(int, indice);
    QFETCH(int, schema);
    applicaSchema(Schema(schema));
    Ambiente a;
    riempi(a);
    QStringList problemi;
    int misurati = 0;
    conFinestra(righe().at(indice), [&](Finestra *f) {
        misurati = testi(f).size();
        problemi = illeggibili(f);
    });
    QVERIFY(misurati > 0);
    QVERIFY2(problemi.isEmpty(), qPrintable(QLatin1Char('\n') + problemi.join(QLatin1Char('\n'))));
}

// "Entra" is disabled until a password is typed: disabled it reads in a
// fixed grey, clearly fainter than the fixed black of the enabled button,
// the same in every scheme.
void TstColori::entraSpentoEAcceso()
{
    QList<Lettura> spento, acceso;
    for (Schema s : {Schema::Chiaro, Schema::Scuro}) {
        applicaSchema(s);
        Ambiente a;
        QVERIFY(archiviopassword::scrivi(a.percorso(archiviopassword::kFile), archiviopassword::kPredefinita));
        FrmPassword *f = frmPassword();
        f->mostra();
        lasciaScorrere();
        auto lettura = [f] {
            QPushButton *b = f->cmdAccedi;
            const QFontMetrics fm(b->font());
            const int lt = fm.horizontalAdvance(b->text());
            const QPoint alto = b->mapTo(f, QPoint((b->width() - lt) / 2 - 2, (b->height() - fm.height()) / 2));
            return leggi(fotografia(f), QRect(alto, QSize(lt + 4, fm.height())));
        };
        QVERIFY(!f->cmdAccedi->isEnabled());
        spento << lettura();
        QTest::keyClicks(f->txtPW, QStringLiteral("x"));
        QVERIFY(f->cmdAccedi->isEnabled());
        acceso << lettura();
        const QString cifre = QStringLiteral("%1: disabled %2 %3:1, enabled %4 %5:1")
                                  .arg(QLatin1String(nomeSchema(s)), esadecimale(spento.last().testo))
                                  .arg(spento.last().rapporto, 0, 'f', 2)
                                  .arg(esadecimale(acceso.last().testo))
                                  .arg(acceso.last().rapporto, 0, 'f', 2);
        QVERIFY2(acceso.last().rapporto >= 4.5, qPrintable(cifre));
        QVERIFY2(spento.last().rapporto < acceso.last().rapporto / 2, qPrintable(cifre));
    }
    QCOMPARE(esadecimale(spento.at(1).testo), esadecimale(spento.at(0).testo));
    QCOMPARE(esadecimale(acceso.at(1).testo), esadecimale(acceso.at(0).testo));
}

void TstColori::coloriFissi_data()
{
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QPoint>("punto");
    QTest::addColumn<QColor>("colore");
    for (Schema s : {Schema::Chiaro, Schema::Scuro}) {
        auto riga = [s](const char *f, const char *c, QPoint p, QColor col) {
            QTest::addRow("%s.%s, %s", f, c, nomeSchema(s)) << QString::fromLatin1(f) << QString::fromLatin1(c)
                                                            << p << col;
        };
        riga("frmPassword", "", QPoint(4, 4), QColor(192, 192, 192));
        riga("frmPassword", "picContainer", QPoint(4, 4), Qt::white);
        riga("frmPassword", "cmdInfo", QPoint(6, 6), Qt::white);
        riga("frmMenu", "picScroll", QPoint(2, 2), QColor(0, 0, 128));
        riga("frmCedolarini", "", QPoint(4, 4), QColor(224, 224, 224));
        riga("frmF24_01", "", QPoint(4, 4), QColor(224, 224, 224));
        riga("frmF24_01", "picCaselle", QPoint(4, 40), QColor(192, 255, 255));
        riga("frmF24_01", "lblInfo(11)", QPoint(4, 4), QColor(0, 192, 192));
        riga("frmHelpForm", "", QPoint(4, 4), QColor(224, 224, 224));
        // The square of an F24 check box, at its centre (-1, -1).
        riga("frmF24_01", "chkAcconto", QPoint(-1, -1), Qt::white);
    }
}

// The layout's own colours, sampled from the window's pixels, are the same
// in every scheme.
void TstColori::coloriFissi()
{
    QFETCH(QString, finestra);
    QFETCH(QString, controllo);
    QFETCH(QPoint, punto);
    QFETCH(QColor, colore);
    applicaSchema(QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("scuro")) ? Schema::Scuro
                                                                                               : Schema::Chiaro);
    Ambiente a;
    riempi(a);
    const QByteArray nomeFinestra = finestra.toLatin1();
    const Riga *riga = nullptr;
    for (const Riga &r : righe())
        if (nomeFinestra == r.finestra && !riga)
            riga = &r;
    QVERIFY(riga);
    Riga conDati = *riga;
    if (finestra == QLatin1String("frmF24_01"))
        conDati.avanti = "cmdAvanti";
    QRgb letto = 0;
    conFinestra(conDati, [&](Finestra *f) {
        QWidget *w = controllo.isEmpty() ? f : f->findChild<QWidget *>(controllo);
        QVERIFY2(w, qPrintable(controllo));
        letto = coloreIn(fotografia(f), f, w, punto.x() < 0 ? w->rect().center() : punto);
    });
    QCOMPARE(esadecimale(letto), colore.name());
}

void TstColori::casellaEvidenziata_data()
{
    QTest::addColumn<int>("schema");
    QTest::newRow("chiaro") << int(Schema::Chiaro);
    QTest::newRow("scuro") << int(Schema::Scuro);
}

// The information picture of the sign-in keeps its black and dark red on
// white; a box with the focus turns light yellow and its text stays dark:
// the sign-in's box, the year box, and a box that rests on the desktop's
// own window colour after its first visit; a margin dialog's number box
// while its scroll bar has the focus.
void TstColori::casellaEvidenziata()
{
    QFETCH(int, schema);
    applicaSchema(Schema(schema));
    Ambiente a;
    riempi(a);

    FrmPassword *p = frmPassword();
    p->mostra();
    lasciaScorrere();
    QImage img = fotografia(p);
    const QRect info(p->cmdInfo->mapTo(p, QPoint(4, 4)), p->cmdInfo->size() - QSize(8, 8));
    QVERIFY(contiene(img, info, qRgb(0, 0, 0)));
    QVERIFY(contiene(img, info, qRgb(192, 0, 0)));
    QCOMPARE(leggi(img, info).sfondo, qRgb(255, 255, 255));
    p->activateWindow();
    p->txtPW->setFocus();
    QTest::keyClicks(p->txtPW, QStringLiteral("abc"));
    QTRY_VERIFY(p->txtPW->hasFocus());
    img = fotografia(p);
    QCOMPARE(esadecimale(coloreIn(img, p, p->txtPW, QPoint(p->txtPW->width() - 6, 5))), QStringLiteral("#ffffc0"));
    p->scarica();

    sceltaAnno();
    FrmSelezione *s = frmSelezione();
    for (int giro = 0; giro < 2; ++giro) {
        // The second time round the box comes back from its first visit,
        // resting on the desktop's window colour.
        s->activateWindow();
        s->txtAnno->setFocus();
        QTRY_VERIFY(s->txtAnno->hasFocus());
        img = fotografia(s);
        const QRect r(s->txtAnno->mapTo(s, QPoint(3, 3)), s->txtAnno->size() - QSize(6, 6));
        const Lettura l = leggi(img, r);
        QCOMPARE(esadecimale(l.sfondo), QStringLiteral("#ffffc0"));
        QVERIFY2(l.rapporto >= 4.5, qPrintable(QStringLiteral("%1:1").arg(l.rapporto)));
        s->cmdChiudi->setFocus();
        QTRY_VERIFY(!s->txtAnno->hasFocus());
        img = fotografia(s);
        const Lettura riposo = leggi(img, r);
        QVERIFY2(riposo.rapporto >= 4.5, qPrintable(QStringLiteral("resting %1:1").arg(riposo.rapporto)));
    }
    s->scarica();

    // A margin scroll bar with the focus shows it on the number box it
    // drives, which turns light yellow with its number dark on it.
    for (ImpostaMargini *m : {static_cast<ImpostaMargini *>(frmImposta()), static_cast<ImpostaMargini *>(frmImpostaF24())}) {
        m->mostra();
        m->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m));
        for (const auto &[barra, casella] : {std::pair{m->vsCmSup, m->txtCmSup}, std::pair{m->vsMmSin, m->txtMmSin}}) {
            barra->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(barra->hasFocus());
            img = fotografia(m);
            const QRect r(casella->mapTo(m, QPoint(3, 3)), casella->size() - QSize(6, 6));
            const Lettura l = leggi(img, r);
            QCOMPARE(esadecimale(l.sfondo), QStringLiteral("#ffffc0"));
            QVERIFY2(l.rapporto >= 4.5, qPrintable(QStringLiteral("%1:1").arg(l.rapporto)));
            m->cmdAnnulla->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(!barra->hasFocus());
            QCOMPARE(esadecimale(leggi(fotografia(m), r).sfondo), QStringLiteral("#ffffff"));
        }
        m->scarica();
    }
}

QTEST_MAIN(TstColori)
#include "tst_colori.moc"
