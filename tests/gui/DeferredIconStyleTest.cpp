// The style whose standard icons load when first needed: each looks exactly
// as the base style's, in either direction and at either pixel ratio, the
// base style is asked only once something needs pixels or sizes, and an
// icon outliving the widget it was asked for still draws.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QWidget>
#include <memory>

#include "util/DeferredIconStyle.h"

using util::DeferredIconStyle;

namespace {

// Counts the icons it is asked for.
class CountingStyle : public QProxyStyle {
 public:
  // Wraps a freshly created Fusion style, so the count covers only requests made through this
  // object.
  CountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  // Counts each request and then returns Fusion's own icon, so the deferred icons have real pixels
  // to compare.
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    ++Asked;
    return QProxyStyle::standardIcon(icon, option, widget);
  }
  // Mutable because standardIcon is const.
  mutable int Asked = 0;
};

// Renders at the given device pixel ratio and converts to one format, so two images compare by
// their pixels.
QImage Pixels(const QIcon& icon, int size, qreal ratio) {
  return icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

class DeferredIconStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void iconsLookAsTheBaseStylesIcons_data() {
    QTest::addColumn<int>("pixmap");
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("tool bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << false;
    QTest::newRow("frame close button") << int(QStyle::SP_TitleBarCloseButton) << false;
    QTest::newRow("frame menu button") << int(QStyle::SP_TitleBarMenuButton) << false;
    QTest::newRow("message box warning") << int(QStyle::SP_MessageBoxWarning) << false;
    QTest::newRow("back arrow") << int(QStyle::SP_ArrowBack) << false;
    QTest::newRow("back arrow, right to left") << int(QStyle::SP_ArrowBack) << true;
  }
  void iconsLookAsTheBaseStylesIcons() {
    QFETCH(int, pixmap);
    QFETCH(bool, rightToLeft);
    const auto standard = static_cast<QStyle::StandardPixmap>(pixmap);
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    DeferredIconStyle deferred(QStringLiteral("Fusion"));
    QStyleOption option;
    option.direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Both styles get the same option, so a direction-dependent icon such as the back arrow must
    // flip the same way in each.
    const QIcon expected = base->standardIcon(standard, &option);
    const QIcon icon = deferred.standardIcon(standard, &option);
    QCOMPARE(icon.isNull(), expected.isNull());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    QCOMPARE(icon.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64)));
    // Sizes 16 and 32 at ratios 1 and 2 cover 16 to 64 device pixels.
    for (const int size : {16, 32})
      for (const qreal ratio : {1.0, 2.0}) QCOMPARE(Pixels(icon, size, ratio), Pixels(expected, size, ratio));
  }

  void theBaseStyleIsAskedOnlyWhenPixelsAreNeeded() {
    auto* counting = new CountingStyle;
    DeferredIconStyle style(counting);
    QWidget window;
    const QIcon icon = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, &window);
    const QIcon copy = icon;
    // Creating the icon and copying it ask the base style nothing.
    QCOMPARE(counting->Asked, 0);
    QVERIFY(!Pixels(copy, 16, 1).isNull());
    (void)Pixels(icon, 32, 1);
    // Renders at two sizes, through the icon and through its copy, ask the base style only once,
    // so the first load serves both.
    QCOMPARE(counting->Asked, 1);
  }

  void anIconOutlivingItsWidgetStillDraws() {
    DeferredIconStyle style(QStringLiteral("Fusion"));
    auto* window = new QWidget;
    const QIcon icon = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, window);
    // The widget is deleted before any pixels are drawn, so the first load happens with the widget
    // already gone.
    delete window;
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(Pixels(icon, 16, 1), Pixels(base->standardIcon(QStyle::SP_TitleBarCloseButton), 16, 1));
  }

  void theApplicationStyleIsTheBaseByDefault() {
    const QString name = QApplication::style()->name();
    DeferredIconStyle style;
    // The default constructor takes the application's style as its base, compared here by name.
    QCOMPARE(style.baseStyle()->name(), name);
  }
};

QTEST_MAIN(DeferredIconStyleTest)
#include "DeferredIconStyleTest.moc"
