#include "comandidati.h"

// The commands that the install gives, run word for word by the one it
// gives them to, after which the install goes ahead.
class TestComandiDati : public QObject, protected ProvaComandi
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup() { chiudiProva(); }
    void comandiComeDetti_data() { tabella(Origine::Installazione); }
    void comandiComeDetti() { provaComando(); }
};

QTEST_MAIN(TestComandiDati)
#include "tst_comandidati.moc"
