#pragma once

// Starting without a graphical session (a text console, a remote shell
// without a display): the toolkit would print its own lines and abort. The
// making of the application object is watched instead: when no platform
// plugin can open a session (every one the user or the system asks for
// tried), the program says so in one line on the standard error and ends
// with code 1. An explicit platform (QT_QPA_PLATFORM, -platform) is used
// as asked, offscreen included.
namespace sessionegrafica {

// The line said when no graphical session can be opened.
inline constexpr const char *kMessaggio = "Quorvale ha bisogno di una sessione grafica: avviarlo dal desktop.";

// Around the making of the application object: what the toolkit says
// meanwhile is held back; once the object stands, it is passed on as it
// came. When the toolkit gives up for want of a session, the line is said
// and the process ends with code 1; the toolkit's own lines go before it
// only when a display or a platform was named (they say why that one could
// not be used), and are dropped otherwise. With riga null, nothing at all
// is said then: a start that has said its own line already (a refusal
// shown in a window too, where there is a desktop) just ends.
void inizioAvvio(int argc, char **argv, const char *riga = kMessaggio);
void fineAvvio();

} // namespace sessionegrafica
