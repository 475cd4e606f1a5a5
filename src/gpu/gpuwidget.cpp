/*
 * Embeds an OpenGL surface window in a widget and runs a subclass's drawing hooks through it. The
 * surface calls initializeGL, resizeGL and paintGL. The first creates the widget's own context
 * through ensureContext, and the other two make it current, initialise it if it is new, call
 * OnResizeGPU or OnPaintGPU and release it again. m_context is owned here, while m_currentContext
 * and m_currentCaps describe the context in use and are updated by MakeCurrentGPU and
 * releaseAfterUse. Resources have to be freed through OnCleanupGPU while the context is current
 * and before DestroyContext deletes it. Where OpenGL is unavailable there is no surface, and the
 * widget paints an error text instead.
 */
#include "gpu/gpuwidget.h"

#include "gpu/gpucaps.h"
#include "gpu/ogl/context.h"
#include "gpu/ogl/extensions.h"
#include "gpu/viewsurface.h"

#include <QtCore/QEvent>
#include <QtCore/QThread>
#include <QtGui/QBackingStore>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtOpenGL/QOpenGLFunctions_2_1>
#include <QtOpenGL/QOpenGLPaintDevice>
#include <QtOpenGL/QOpenGLVersionFunctionsFactory>

namespace Nuvra::GPU {

// Marks the time in which Qt holds the native context current for one of its calls.
struct GPUWidget::CallbackScope
{
    explicit CallbackScope(GPUWidget& w)
        : widget(w)
    {
        // A count rather than a flag, so that a callback nested in another does not end the mark
        // too early.
        ++widget.m_qtCallbackDepth;
    }
    ~CallbackScope() { --widget.m_qtCallbackDepth; }
    // A copy would lower the count a second time when destroyed.
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    GPUWidget& widget;
};

namespace {

constexpr GLenum Texture0 = 0x84C0; // GL_TEXTURE0_ARB

// The views draw with depth tests as clip masks and a stencil: the widget asks for both.
constexpr int ViewDepthBits = 24;
constexpr int ViewStencilBits = 8;

} // namespace

bool GPUWidget::OpenGLAvailable()
{
    // The test runs once per process and its answer is kept, so a screen that appears later does
    // not change it.
    static const bool available = [] {
        // These platforms make contexts (through the X server when there is one) but show no
        // OpenGL window.
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return false;
        // An offscreen surface needs a screen (a frame buffer platform without its device has none).
        if (!QGuiApplication::primaryScreen())
            return false;
        OGL::sDisplayMode mode;
        mode.depthBits = ViewDepthBits;
        mode.stencilBits = ViewStencilBits;
        const QSurfaceFormat format = OGL::SurfaceFormatFor(mode);
        // Declared before the context so that the context is destroyed first.
        QOffscreenSurface surface;
        surface.setFormat(format);
        surface.create();
        QOpenGLContext context;
        context.setFormat(format);
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
            return false;
        // A context alone is not enough: the drawing code uses the fixed pipeline of OpenGL 2.1,
        // and a driver may create a context that does not offer those functions.
        const bool functions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context) != nullptr;
        context.doneCurrent();
        return functions;
    }();
    return available;
}

GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Set before the surface is made, because its format is derived from m_mode.
    m_mode.depthBits = ViewDepthBits;
    m_mode.stencilBits = ViewStencilBits;
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QPalette p = palette();
    // The colours of the error text: white on blue, read back through the two roles in
    // paintErrorText.
    p.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::blue));
    p.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(p);
    setFont(QFont(QString::fromLatin1(FontFamily), FontPointSize));
    if (OpenGLAvailable()) {
        // The surface reaches the widget through these four callbacks. The third returns the
        // region that was drawn.
        m_surface = new ViewSurface({ [this] { initializeGL(); }, [this](int w, int h) { resizeGL(w, h); },
            [this] { return paintGL(); }, [this] { Q_EMIT framePresented(); } });
        m_surface->setFormat(OGL::SurfaceFormatFor(m_mode));
        // The container owns the surface.
        m_container = QWidget::createWindowContainer(m_surface, this);
        m_container->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_container->setFocusPolicy(Qt::NoFocus);
        m_container->setGeometry(rect());
        // The surface covers the view: nothing of the view's own shows beneath it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    } else {
        setAutoFillBackground(true);
    }
}

GPUWidget::~GPUWidget()
{
    // Must come first. The surface and its native context are children that go later, in QWidget's
    // destructor, and their end must not call back into an object already half destroyed.
    QObject::disconnect(m_destroyConnection);
    if (m_context) {
        // The subclass is gone: only the base's resources can be freed here.
        makeCurrent();
        m_context->OnCleanupGPU(false);
        DestroyContext();
        doneCurrent();
    }
}

QOpenGLContext* GPUWidget::context() const
{
    return m_surface ? m_surface->context() : nullptr;
}

bool GPUWidget::PresentsPartiallyGPU() const
{
    return m_surface && m_surface->presentsPartially();
}

void GPUWidget::makeCurrent()
{
    if (m_surface)
        m_surface->makeCurrent();
}

void GPUWidget::doneCurrent()
{
    if (m_surface)
        m_surface->doneCurrent();
}

QImage GPUWidget::grabFramebuffer()
{
    // Without a surface the picture is an ordinary widget grab, which shows the error text.
    return m_surface ? m_surface->grabPicture() : grab().toImage();
}

// Affects the surface's format and contexts made later. A context that already exists is not
// rebuilt here.
void GPUWidget::setDisplayMode(const OGL::sDisplayMode& mode)
{
    m_mode = mode;
    if (m_surface)
        m_surface->setFormat(OGL::SurfaceFormatFor(m_mode));
}

int GPUWidget::ScreenId() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With a single screen the primary one is taken without asking the widget.
    QScreen* s = screens.size() == 1 ? QGuiApplication::primaryScreen() : screen();
    const int index = int(screens.indexOf(s));
    return index < 0 ? 0 : index;
}

tGPUCaps* GPUWidget::getGPUCaps() const
{
    return tGPUCaps::Get(ScreenId());
}

bool GPUWidget::IsValidGPU() const
{
    return m_context && m_context->isValid();
}

// Gives false without touching the context when called from a thread other than the widget's.
// After true, the caller has to release with DoneCurrentGPU or with DoneCurrent followed by
// releaseAfterUse.
bool GPUWidget::MakeCurrentGPU()
{
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call GPU function from other thread\n");
        return false;
    }
    if (!m_context) {
        // Clears what an earlier use may have left, so that nobody works with a context that is
        // gone.
        m_currentContext = nullptr;
        m_currentCaps = nullptr;
        return false;
    }
    m_context->MakeCurrent();
    m_currentContext = m_context;
    m_currentCaps = tGPUCaps::Get(ScreenId());
    return true;
}

// Call after the context was released. If some context is still active, as in nested use, it
// becomes the current one and the capabilities stay. Otherwise both are cleared.
void GPUWidget::releaseAfterUse()
{
    if (OGL::cContext* active = OGL::GetActiveContext()) {
        m_currentContext = active;
    } else {
        m_currentContext = nullptr;
        m_currentCaps = nullptr;
    }
}

void GPUWidget::DoneCurrentGPU()
{
    if (!m_context)
        return;
    if (QThread::currentThread() != thread()) {
        qCritical("Attempt call GPU function from other thread\n");
        return;
    }
    m_context->DoneCurrent();
    releaseAfterUse();
}

bool GPUWidget::BeginScene()
{
    return m_context && m_context->BeginScene();
}

void GPUWidget::EndScene()
{
    if (m_context)
        m_context->EndScene();
}

void GPUWidget::Invalidate()
{
    if (m_surface)
        m_surface->scheduleFrame();
    else
        update();
}

void GPUWidget::RepaintNowGPU()
{
    if (m_surface)
        m_surface->renderNow();
    else
        repaint();
}

QRegion GPUWidget::DrawnRegionGPU() const
{
    return QRegion(rect());
}

bool GPUWidget::SurfaceReadyGPU() const
{
    return m_surface && m_surface->pictureReady();
}

void GPUWidget::PresentDrawnGPU()
{
    if (m_surface)
        m_surface->present(DrawnRegionGPU());
}

void GPUWidget::RefreshContextCliping(bool on)
{
    if (m_context)
        m_context->setNeedsUpdate(on);
}

void GPUWidget::SetDestroyContextOnHide(bool on)
{
    m_destroyContextOnHide = on;
}

// Takes ownership of ctx in every case: on failure it is deleted and the widget is left without a
// context. Null takes the failure path too, which makes it a way to drop the old context.
bool GPUWidget::SetContext(OGL::cContext* ctx)
{
    OGL::cContext* old = m_context;
    bool wasActive = false;
    if (old) {
        // If the old context is the active one it is cleaned up in place and popped. Otherwise it
        // is made current just for the cleanup.
        if (OGL::GetActiveContext() == old) {
            OnCleanupGPU(false);
            OGL::PopContext();
            wasActive = true;
        } else {
            old->MakeCurrent();
            // The cleanup has to happen while m_context still names the old context, because
            // OnCleanupGPU works on m_context.
            OnCleanupGPU(false);
            old->DoneCurrent();
        }
    }
    m_context = ctx;
    if (ctx && OGL::cContext::Create(ctx)) {
        delete old;
        // The old context was popped above, so the new one takes its place for the code that was
        // using it.
        if (wasActive)
            OGL::PushContext(ctx);
        return true;
    }
    delete ctx;
    m_context = nullptr;
    delete old;
    return false;
}

// Deletes the context without running OnCleanupGPU, so callers do the cleanup beforehand.
void GPUWidget::DestroyContext()
{
    OGL::cContext* ctx = m_context;
    // Cleared before the delete, so that code reached from the destructor finds no context instead
    // of a dying one.
    m_context = nullptr;
    if (m_currentContext == ctx) {
        m_currentContext = nullptr;
        m_currentCaps = nullptr;
    }
    delete ctx;
}

// May be called repeatedly: it does nothing if a context exists, if the surface has no native one
// yet, or while the widget is hidden. If DoTestDrawCaps refuses, m_context stays null and paintGL
// shows the error text.
void GPUWidget::ensureContext()
{
    if (m_context || !context() || !isVisible())
        return;
    if (!DoTestDrawCaps())
        return;
    OGL::sDisplayMode mode = m_mode;
    // A negative value means not set. One such value is enough to take size and colour bits
    // together from the screen, so they stay consistent.
    if (mode.width < 0 || mode.height < 0 || mode.colorBits < 0) {
        const OGL::sDisplayMode video = tGPUCaps::VideoMode(ScreenId());
        mode.width = video.width;
        mode.height = video.height;
        mode.colorBits = video.colorBits;
        mode.redBits = video.redBits;
        mode.greenBits = video.greenBits;
        mode.blueBits = video.blueBits;
        mode.alphaBits = video.alphaBits;
    }
    // A windowed mode follows the widget: 800 x 600 in a widget of that size on a 1920 x 1080
    // screen, with the screen's colour bits.
    if (mode.windowed) {
        mode.width = width();
        mode.height = height();
    }
    // Stored because resizeGL and UpdateGPU compare it with the widget's size to notice a change.
    m_mode = mode;
    // Connected once per native context. The connection is direct because the handler has to run
    // while that context still exists.
    if (!m_destroyConnection)
        m_destroyConnection = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &GPUWidget::onNativeContextDestroyed, Qt::DirectConnection);
    // The result is not needed: after a failure m_context is null, which the paint code checks.
    SetContext(new OGL::cContext(mode, this));
    Invalidate();
}

// Last chance to free GPU resources before Qt destroys its native context. The connection is
// dropped so that ensureContext can make a new one for the next native context.
void GPUWidget::onNativeContextDestroyed()
{
    QObject::disconnect(m_destroyConnection);
    m_destroyConnection = {};
    if (!m_context)
        return;
    // The native context has to be current before the widget's own context is used on top of it.
    makeCurrent();
    if (MakeCurrentGPU()) {
        OnCleanupGPU(false);
        DoneCurrentGPU();
    }
    DestroyContext();
    doneCurrent();
}

bool GPUWidget::event(QEvent* e)
{
    // Done before the base class handles the hide, and only if asked for through
    // SetDestroyContextOnHide. The Show branch below makes a new context.
    if (e->type() == QEvent::Hide && m_context && m_destroyContextOnHide) {
        if (MakeCurrentGPU()) {
            OnCleanupGPU(false);
            DoneCurrentGPU();
        }
        DestroyContext();
    }
    const bool result = QWidget::event(e);
    // The container is in no layout, so it has to follow the widget's size by hand.
    if (e->type() == QEvent::Resize && m_container)
        m_container->setGeometry(rect());
    if (e->type() == QEvent::Show) {
        // A widget shown again after a hide keeps Qt's native context but needs a context of its own.
        if (!m_context && context())
            ensureContext();
        // Without a surface the probe still runs once: it sets the error text the view shows.
        else if (!m_surface && !DoTestDrawCaps())
            update();
    }
    return result;
}

// Finds out whether Qt currently paints the widget somewhere other than its window's backing
// store, by looking at the device behind a painter. It has to be called during a paint event. Its
// painter ends on return, before paintEvent opens another one on the same widget.
bool GPUWidget::paintsAway()
{
    QPainter painter(this);
    const QPaintEngine* engine = painter.paintEngine();
    QBackingStore* store = backingStore();
    return engine && (!store || engine->paintDevice() != store->paintDevice());
}

void GPUWidget::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (!m_surface) {
        paintErrorText(this);
        return;
    }
    // A grab renders the widgets into an image, which the surface, a window of its own, is not
    // part of: its picture is drawn in.
    if (paintsAway()) {
        const QImage picture = m_surface->grabPicture();
        QPainter painter(this);
        // Stretched to the widget's rectangle, since the picture may be measured in device pixels.
        if (!picture.isNull())
            painter.drawImage(QRectF(rect()), picture);
        return;
    }
    // The window repaints the view beneath its surface whenever anything else in it is dirty, and
    // draws the surface in the same pass when the surface asked for a frame. A repaint asked of the
    // view itself leaves the surface as it was: the surface is asked for a frame once the pass has
    // ended, unless it was drawn in it. Asking at once would draw every such frame twice.
    if (!m_surfaceCheckPending) {
        m_surfaceCheckPending = true;
        m_surfaceDrawn = false;
        QMetaObject::invokeMethod(this, &GPUWidget::refreshStaleSurface, Qt::QueuedConnection);
    }
}

void GPUWidget::refreshStaleSurface()
{
    m_surfaceCheckPending = false;
    if (m_surface && !m_surfaceDrawn)
        m_surface->scheduleFrame();
}

void GPUWidget::initializeGL()
{
    CallbackScope scope(*this);
    // This connection belonged to an earlier native context. ensureContext connects only when none
    // is held.
    if (m_destroyConnection) {
        QObject::disconnect(m_destroyConnection);
        m_destroyConnection = {};
    }
    ensureContext();
    // A probe in DoTestDrawCaps may have switched contexts; Qt expects its own back.
    makeCurrent();
}

// Needs a non-null and current m_context. A state of 1 is passed on as a reinitialisation, any
// other non-zero state as a first one, and 0 means there is nothing to do. The hook must leave
// m_context in place, since its state is reset right afterwards.
void GPUWidget::initializeOnce()
{
    if (m_context->initState() != 0) {
        OnInitializeGPU(m_context->initState() == 1);
        m_context->setInitState(0);
    }
}

void GPUWidget::resizeGL(int w, int h)
{
    Q_UNUSED(w);
    Q_UNUSED(h);
    CallbackScope scope(*this);
    bool changed = false;
    // The size is recorded even without a context. The arguments are ignored in favour of the
    // widget's own size.
    if (m_mode.windowed && (m_mode.width != width() || m_mode.height != height())) {
        m_mode.width = width();
        m_mode.height = height();
        changed = true;
    }
    if (!m_context)
        return;
    if (changed)
        m_context->ChangeBackBufferSize({ width(), height() });
    if (!isWindow())
        m_context->setNeedsUpdate(true);
    if (MakeCurrentGPU()) {
        initializeOnce();
        OnResizeGPU(width(), height());
        // Set again so that the request stands whatever OnResizeGPU did with it.
        if (!isWindow())
            m_context->setNeedsUpdate(true);
    }
    // Tested again because a hook may have destroyed the context.
    if (m_context) {
        m_context->DoneCurrent();
        releaseAfterUse();
    }
}

QRegion GPUWidget::paintGL()
{
    CallbackScope scope(*this);
    // Tells refreshStaleSurface that no further frame is needed.
    m_surfaceDrawn = true;
    // A second chance for a context that could not be made in initializeGL, for instance because
    // the widget was not visible then.
    if (!m_context)
        ensureContext();
    if (m_context && m_context->isValid()) {
        m_context->TestForUpdateRC();
        UpdateGPU();
        return DrawnRegionGPU();
    }
    const qreal dpr = m_surface->devicePixelRatio();
    // The device is sized in real pixels but painted in widget coordinates: 400 x 300 at a ratio
    // of 1.5 gives 600 x 450.
    QOpenGLPaintDevice device((QSizeF(size()) * dpr).toSize());
    device.setDevicePixelRatio(dpr);
    paintErrorText(&device);
    return QRegion(rect());
}

void GPUWidget::paintErrorText(QPaintDevice* device)
{
    QPainter painter(device);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    // A widget with the navigator's name shows the plain background without the text.
    if (objectName() == QLatin1String(NavigatorName))
        return;
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(QPoint(1, 1), size()), Qt::AlignLeft | Qt::TextWordWrap, getGPUCaps()->InitsErrorText());
}

void GPUWidget::UpdateGPU()
{
    if (testAttribute(Qt::WA_UpdatesDisabled) || !m_context || !m_context->isValid())
        return;
    // Catches a size change that resizeGL has not recorded, so that the back buffer fits before
    // anything is drawn.
    if (m_mode.windowed && (m_mode.width != width() || m_mode.height != height())) {
        m_mode.width = width();
        m_mode.height = height();
        m_context->ChangeBackBufferSize({ width(), height() });
    }
    if (MakeCurrentGPU()) {
        // A context made after the last resize has had no OnResizeGPU call, so it gets one right
        // after its initialisation and before the first painting.
        if (m_context->initState() != 0) {
            initializeOnce();
            OnResizeGPU(width(), height());
        }
        OnPaintGPU();
    }
    if (m_context) {
        m_context->DoneCurrent();
        releaseAfterUse();
    }
}

// Puts the fixed pipeline into a known state, so that drawing code can switch on just what it
// needs. Needs the context to be current.
void GPUWidget::OnInitializeGPU(bool reinit)
{
    Q_UNUSED(reinit);
    QOpenGLFunctions_2_1* gl = m_context ? m_context->gl() : nullptr;
    if (!gl)
        return;
    gl->glClearDepth(1.0);
    gl->glClearStencil(0);
    gl->glDisable(GL_CULL_FACE);
    gl->glShadeModel(GL_FLAT);
    gl->glDisable(GL_COLOR_MATERIAL);
    gl->glDisable(GL_LIGHTING);
    gl->glPolygonMode(GL_FRONT, GL_FILL);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glDisable(GL_STENCIL_TEST);
    gl->glDisable(GL_DEPTH_TEST);
    // With the mask off, glClear leaves the depth buffer alone too, so code that uses depth as a
    // clip mask has to turn it on first.
    gl->glDepthMask(GL_FALSE);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthRange(0.0, 1.0);
    gl->glDisable(GL_ALPHA_TEST);
    gl->glAlphaFunc(GL_ALWAYS, 0.0f);
    gl->glDisable(GL_BLEND);
    // One and zero mean that the source replaces the destination, even if blending is enabled
    // without choosing factors.
    gl->glBlendFunc(GL_ONE, GL_ZERO);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // The capabilities are set by MakeCurrentGPU. Without them one unit is assumed.
    const int units = m_currentCaps ? m_currentCaps->textureUnits() : 1;
    // Texture environment, matrix and coordinate generation are kept per unit, so each unit is
    // reset. Without the function that selects a unit, the loop ends after the first.
    for (int unit = 0; unit < units; ++unit) {
        if (OGL::glActiveTextureARB)
            OGL::glActiveTextureARB(Texture0 + GLenum(unit));
        else if (unit > 0)
            break;
        gl->glDisable(GL_TEXTURE_2D);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl->glMatrixMode(GL_TEXTURE);
        gl->glLoadIdentity();
        gl->glDisable(GL_TEXTURE_GEN_S);
        gl->glDisable(GL_TEXTURE_GEN_T);
        gl->glDisable(GL_TEXTURE_GEN_R);
        gl->glDisable(GL_TEXTURE_GEN_Q);
    }
    // The loop leaves the last unit selected, and later texture calls expect the first.
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(Texture0);
    gl->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The loop also left the texture matrix selected, so the model view matrix is chosen again.
    gl->glMatrixMode(GL_MODELVIEW);
}

// Works on m_context, so it has to be called before that is cleared or replaced, and with the
// context current.
void GPUWidget::OnCleanupGPU(bool keep)
{
    if (m_context)
        m_context->OnCleanupGPU(keep);
}

void GPUWidget::OnResizeGPU(int, int) { }

void GPUWidget::OnPaintGPU() { }

} // namespace Nuvra::GPU
