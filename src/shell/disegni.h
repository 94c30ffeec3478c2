#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The shell's pictures, drawn at run time.
namespace disegni {

// A picture for a button that is disabled yet shows its picture as drawn.
QIcon iconaFissa(const QPixmap &immagine);

// Window icon of the program.
QIcon iconaProgramma();

// Sign-in and password change.
QPixmap logoPassword(QSize dimensione);            // "Quorvale" in dark blue on yellow
QPixmap informazioniPassword(QSize dimensione);    // the two paragraphs about the password
QPixmap lucchetto(int lato);
QPixmap chiave(int lato);
QPixmap lucchettoPagina(int lato);
// A question mark of the given colour on the given background.
QPixmap puntoInterrogativo(int lato, const QColor &colore, const QColor &sfondo);

// Main menu.
QPixmap logoMenu(QSize dimensione);
QPixmap bannerMenu(const QString &testo);         // white text on navy, 18 pixels high
QPixmap tesseraSfondo();                          // 72 x 72, white speckled with light grey
QPixmap areaCedolarini(QSize dimensione);
QPixmap areaAnagrafica(QSize dimensione);
QPixmap areaCalcolatrice(QSize dimensione);
QPixmap areaBanconote(QSize dimensione);
QPixmap iconaGuida(int lato);                     // blue circle with a question mark
QPixmap iconaEsci(int lato);                      // dark-red cross

// Help window.
QPixmap bannerGuida(QSize dimensione);
QPixmap iconaPdf(int lato);
QPixmap pulsanteStampa(QSize dimensione);
QPixmap pulsanteChiudi(QSize dimensione);

// Decimal-separator window.
QPixmap pannelloSeparatore(QSize dimensione);
QPixmap mappamondo(int lato);
QPixmap faccinaSeparatore(QSize dimensione);       // "Controlla / Imposta separatore decimale"
QPixmap piccoloGuida(QSize dimensione);
QPixmap piccoloChiudi(QSize dimensione);

} // namespace disegni
