/*
 * Builds the page stack from the STACK_PAGES rows and runs the pages' start-up initializers. The
 * constructor adds one page per row and names it, so a page's stack index is its row's place.
 * initializePages collects an initialize() call for each row marked Initialized, sorts the calls
 * by class name, and runs them.
 */
#include "app/PageStack.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

PageStack::PageStack(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("stackedWidget"));
#define STACK_PAGE_ADD(Class, index, objectName, initialize) \
    addWidget(new Class); \
    widget(index)->setObjectName(QStringLiteral(objectName));
    STACK_PAGES(STACK_PAGE_ADD)
#undef STACK_PAGE_ADD
    setCurrentIndex(homeIndex);
}

void PageStack::initializePages()
{
    using Initializer = std::pair<QString, std::function<void()>>;
#define STACK_PAGE_INITIALIZER_Initialized(Class) {QStringLiteral(#Class), [this] { page<Class>()->initialize(); }},
#define STACK_PAGE_INITIALIZER_None(Class)
#define STACK_PAGE_INITIALIZER(Class, index, objectName, initialize) STACK_PAGE_INITIALIZER_##initialize(Class)
    std::vector<Initializer> initializers = {STACK_PAGES(STACK_PAGE_INITIALIZER)};
#undef STACK_PAGE_INITIALIZER
#undef STACK_PAGE_INITIALIZER_None
#undef STACK_PAGE_INITIALIZER_Initialized
    // The sort ignores case, so maxTemp runs before Menu and schedules before Settings. A
    // case-sensitive sort would put every capitalised name first.
    std::sort(initializers.begin(), initializers.end(), [](const Initializer& a, const Initializer& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const Initializer& initializer : initializers)
        initializer.second();
}
