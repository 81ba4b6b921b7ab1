#include "smoothpresenter.h"

#include "browserview.h"
#include "displaymodes.h"
#include "displayrenderer.h"
#include "globals.h"
#include "moreoptions.h"
#include "radiogroup.h"
#include "unit1.h"
#include "unit3.h"
#include "unit4.h"

#include <algorithm>
#include <cmath>

namespace lorvane {

namespace {
// The renderer showing a view's display page, or nullptr while it shows a web page.
DisplayRenderer *pageRenderer(HtmlView *view) {
    auto *browser = qobject_cast<BrowserView *>(view);
    return browser && !browser->showsAddress() ? browser->renderer() : nullptr;
}
} // namespace

SmoothPresenter::SmoothPresenter(TForm1 *prompter) : QObject(prompter), m_prompter(prompter) {
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, &SmoothPresenter::frame);
    // A start or a pause shows at once; a tick also notices the option turned on meanwhile.
    connect(prompter->Timer1, &ScrollTimer::activeChanged, this, &SmoothPresenter::follow);
    connect(prompter->Timer1, &ScrollTimer::timeout, this, [this] {
        if (!presenting()) follow();
    });
}

bool SmoothPresenter::optionOn() {
    const TForm4 *options = globals().Form4;
    const RadioGroup *group = options ? options->moreArea->group(SmoothScrollOption) : nullptr;
    return group && group->itemIndex() == 1;
}

DisplayRenderer *SmoothPresenter::localRenderer() const {
    return pageRenderer(m_prompter->wb1);
}

DisplayRenderer *SmoothPresenter::remoteRenderer() const {
    const TForm3 *remote = globals().Form3;
    return remote && m_prompter->remoteShown() ? pageRenderer(remote->wb1) : nullptr;
}

void SmoothPresenter::follow() {
    const DisplayRenderer *local = localRenderer();
    if (!m_prompter->Timer1->isActive() || !optionOn() || !local) {
        stop();
        return;
    }
    if (presenting()) return;
    m_frameMs = local->frameMs();
    m_presentation.reset();
    m_clock.start();
    m_frame = 0;
    frame();
}

void SmoothPresenter::stop() {
    m_frameTimer.stop();
    // Each display shows its own offset again at once; a hidden remote too, for when it returns.
    if (DisplayRenderer *local = localRenderer()) local->clearPresentation();
    clearRemote();
}

void SmoothPresenter::clearRemote() {
    if (const TForm3 *remote = globals().Form3)
        if (DisplayRenderer *r = pageRenderer(remote->wb1)) r->clearPresentation();
}

void SmoothPresenter::frame() {
    DisplayRenderer *local = localRenderer();
    if (!m_prompter->Timer1->isActive() || !optionOn() || !local || local->ScrollOffset() < 0) {
        stop();
        return;
    }
    const auto &g = globals();
    EngineState state;
    state.running = true;
    state.offset = local->ScrollOffset();
    state.step = m_prompter->coarseStep();
    state.direction = g.scrollforward != m_prompter->localRotated() ? 1 : -1;
    state.intervalMs = m_prompter->Timer1->interval();
    state.maxOffset = local->maxOffset();
    // The frame shows the instant it was booked for, not the moment the timer's whole
    // milliseconds let it run: evenly spaced instants give evenly spaced positions. A frame
    // late by more than a frame shows its own moment.
    const double now = m_clock.nsecsElapsed() / 1e6;
    const double booked = m_frame * m_frameMs;
    const double at = now - booked < m_frameMs ? std::min(now, booked) : now;
    const double sinceTick = std::max(0.0, m_prompter->Timer1->sinceTickMs() - (now - at));
    const int shown = m_presentation.frame(state, sinceTick, at, m_frameMs, local->lineHeight());
    local->setPresentation(shown);

    int remoteShown = -1;
    if (DisplayRenderer *remote = remoteRenderer()) {
        // The remote follows the local offset by the tick's own rule, held within its page.
        const int rtype = g.Form4 ? g.Form4->rtype->itemIndex() : TargetLocal;
        const bool direct = !g.rotateon || rtype == TargetBoth;
        const auto rule = [&](int offset) {
            return std::clamp(direct ? offset : g.docextent - offset, 0, remote->maxOffset());
        };
        // A remote the ticks have not brought in step yet (just shown) stands where it is.
        const bool inStep = remote->ScrollOffset() == rule(state.offset);
        remote->setPresentation(inStep ? rule(shown) : remote->ScrollOffset());
        remoteShown = remote->presentedOffset();
    } else {
        clearRemote();
    }
    emit framePresented(local->presentedOffset(), remoteShown);
    scheduleFrame();
}

void SmoothPresenter::scheduleFrame() {
    // Frames at whole multiples of the frame time from the clock's start, so that the timer's
    // whole milliseconds do not add up to a slower rate; a frame missed is skipped.
    const double now = m_clock.nsecsElapsed() / 1e6;
    m_frame = std::max(m_frame + 1, qint64(std::floor(now / m_frameMs)) + 1);
    m_frameTimer.start(int(std::ceil(m_frame * m_frameMs - now)));
}

} // namespace lorvane
