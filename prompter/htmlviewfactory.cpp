/*
 * Every view the windows get is a BrowserView, told whether local.
 */
#include "browserview.h"
#include "htmlview.h"

namespace lorvane {

HtmlView *createHtmlView(bool local, QWidget *parent) {
    return new BrowserView(local, parent);
}

} // namespace lorvane
