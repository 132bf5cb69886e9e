#pragma once

class QTabWidget;

// Tabs of a tab widget that the operator must not reach. Hiding a tab alone leaves it in the
// keyboard's and the mouse wheel's walk (Ctrl+Tab, Ctrl+Shift+Tab, the tab bar's arrow keys,
// the wheel on the bar all step onto hidden tabs), so a hidden tab is also disabled in the tab
// bar, which every one of those paths skips; the page itself stays enabled. A change onto a
// hidden tab from any other path is turned back at once to the page that was shown before.
namespace kSekme {

// Hides and disables tab Index; when it is the current one, the first reachable tab takes over.
void Gizle(QTabWidget* Sayfalar, int Index);
// Gives tab Index back its tab and makes it reachable again (for looking at the page by hand).
void Goster(QTabWidget* Sayfalar, int Index);
// True when the operator can bring tab Index up: it is shown and enabled.
bool Erisilebilir(const QTabWidget* Sayfalar, int Index);

} // namespace kSekme
