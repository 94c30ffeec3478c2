#include "comandidati.h"

// The commands that the program's windows give, run word for word by the
// one they are given to, after which the program starts.
class TestComandiFinestre : public QObject, protected ProvaComandi
{
    Q_OBJECT

private slots:
    void init() { preparaProva(); }
    void cleanup() { chiudiProva(); }
    void comandiComeDetti_data() { tabella(Origine::Finestre); }
    void comandiComeDetti() { provaComando(); }
};

QTEST_MAIN(TestComandiFinestre)
#include "tst_comandifinestre.moc"
