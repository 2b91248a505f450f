#include "platform/linux/window/WindowedGame.h"

#include "core/graphics/ContentScale.h"
#include "core/gl2/rkGL2Graphics.h"
#include "framework/kernel/Kernel.h"
#include "framework/kernel/SceneBase.h"
#include "platform/linux/window/GameWindow.h"
#include "platform/linux/window/KeyboardImpl.h"

#include <chrono>
#include <thread>

CWindowedGame::CWindowedGame(CKernel& kernel, CGameWindow& window) : m_kernel(kernel), m_window(window)
{
    rkGL2Graphics::GetInstance().SetSkipsStillFrames(true);
}

CWindowedGame::~CWindowedGame()
{
    rkGL2Graphics::GetInstance().SetSkipsStillFrames(false);
}

ScreenMetrics CWindowedGame::Prepare()
{
    const int width = m_kernel.QueryInt(kWidthProperty);
    const int height = m_kernel.QueryInt(kHeightProperty);
    if (width > 0 && height > 0)
        m_window.SetSize(width, height);
    const ScreenMetrics metrics = ReadMetrics();
    // The engine's textures, fonts and texts load for the same scale.
    contentScale = metrics.contentScale;
    return metrics;
}

ScreenMetrics CWindowedGame::ReadMetrics()
{
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    m_window.GetSize(&width, &height);
    m_window.GetDrawableSize(&pixelWidth, &pixelHeight);
    return ComputeScreenMetrics(width, height, pixelWidth, pixelHeight);
}

long CWindowedGame::Run()
{
    // The kernel, the input and the kept size start from the window's size as it is now.
    OnResized();
    using Clock = std::chrono::steady_clock;
    long frames = 0;
    Clock::time_point last = Clock::now();
    for (;;) {
        SDL_Event event;
        bool running = true;
        LoopTurn turn;
        while (running && SDL_PollEvent(&event)) {
            running = HandleEvent(event);
            turn.tookInput = true;
        }
        // The game's own exit (the main menu's) ends the program as closing the window does.
        if (!running || m_kernel.IsExitRequested() || (m_stop && *m_stop)) {
            // Quitting never loses progress: everything is saved before the kernel goes.
            if (!m_paused)
                m_kernel.Pause();
            return frames;
        }
        const Clock::time_point start = Clock::now();
        const float dt = CappedFrameTime(std::chrono::duration<double>(start - last).count());
        last = start;
        // A minimised game is paused: it neither moves on nor draws until it is restored.
        if (m_paused) {
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        if (Frame(dt))
            ++frames;
        turn.newPicture = m_lastFrameNew;
        turn.gameSeconds = dt;
        if (m_frameObserver)
            m_frameObserver(turn);
        const double busy = std::chrono::duration<double>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::duration<double>(FrameWait(busy)));
    }
}

bool CWindowedGame::Frame(float dt)
{
    rkGL2Graphics& device = rkGL2Graphics::GetInstance();
    m_sinceShown += dt;
    const bool refresh = m_sinceShown >= kStillFrameRefresh;
    if (refresh)
        device.InvalidateShownFrame();
    m_kernel.Update(dt);
    m_kernel.Render();
    m_lastFrameNew = false;
    if (!device.WasFrameDrawn())
        return false;
    m_lastFrameNew = !refresh;
    m_window.Swap();
    m_sinceShown = 0;
    return true;
}

bool CWindowedGame::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
        return false;
    if (event.type != SDL_WINDOWEVENT) {
        // While an edit box is typed into, its keys are the keyboard's.
        auto* keyboard = dynamic_cast<CKeyboardImpl*>(m_kernel.GetKeyboard());
        if (!keyboard || !keyboard->HandleEvent(event))
            m_input.Handle(event);
        return true;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        return false;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        OnResized();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The desktop lost the window's picture: it is drawn again.
        rkGL2Graphics::GetInstance().InvalidateShownFrame();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!m_paused && m_kernel.GetState() != CKernel::Stopped) {
            m_kernel.Pause();
            m_paused = true;
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (m_paused) {
            m_kernel.Resume();
            m_paused = false;
        }
        rkGL2Graphics::GetInstance().InvalidateShownFrame();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Coming back never pauses or resumes the game (a battle goes on across window switches);
        // only whoever watches for it looks again.
        if (m_focusObserver)
            m_focusObserver();
        break;
    default:
        break;
    }
    return true;
}

void CWindowedGame::OnResized()
{
    const ScreenMetrics metrics = ReadMetrics();
    m_kernel.Resize(metrics.screenWidth, metrics.screenHeight);
    UpdateInputScale();
    int width = 0;
    int height = 0;
    m_window.GetSize(&width, &height);
    m_kernel.SetInt(kWidthProperty, width);
    m_kernel.SetInt(kHeightProperty, height);
}

void CWindowedGame::UpdateInputScale()
{
    int width = 0;
    int height = 0;
    m_window.GetSize(&width, &height);
    const ScreenMetrics metrics = ReadMetrics();
    const KernelSize design = m_kernel.GetDesignSize();
    // Design units per point: the point's pixels over the pixels per design unit.
    const float perPointX = metrics.contentScale * static_cast<float>(design.width) / static_cast<float>(metrics.screenWidth);
    const float perPointY =
        metrics.contentScale * static_cast<float>(design.height) / static_cast<float>(metrics.screenHeight);
    m_input.SetScale(width, height, perPointX, perPointY);
}

void CWindowedGame::OnTouchBegan(int touchId, float x, float y)
{
    m_kernel.OnTouchBegan(touchId, x, y);
}

void CWindowedGame::OnTouchMoved(int touchId, float x, float y)
{
    m_kernel.OnTouchMoved(touchId, x, y);
}

void CWindowedGame::OnTouchEnded(int touchId, float x, float y)
{
    m_kernel.OnTouchEnded(touchId, x, y);
}

void CWindowedGame::OnBack()
{
    // The back key belongs to the top screen, as a touch would: not while the screens change.
    if (m_kernel.GetState() != CKernel::Running || m_kernel.IsLoading() || m_kernel.HasPendingSceneChange())
        return;
    if (CSceneBase* top = m_kernel.GetTopScene())
        top->OnBack(&m_kernel);
}
