// Program identity shared by every window.
#include <QString>
namespace quorvale { const char *programTitle() { return "Quorvale"; } }
