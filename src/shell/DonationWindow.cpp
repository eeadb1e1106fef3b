#include "shell/DonationWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>
#include <QWidget>

#include "data/FileIO.h"
#include "shell/WebBrowser.h"

namespace qvlgui {

QStringList DonationPageLines() {
  return {
      QStringLiteral("<html>"),
      QStringLiteral("<form action=\"%1\" method=\"post\">").arg(QLatin1String(PayPalEndpoint)),
      QStringLiteral("<input type=\"hidden\" name=\"cmd\" value=\"_xclick\">"),
      QStringLiteral("<input type=\"hidden\" name=\"business\" value=\"%1\">").arg(QLatin1String(DonationRecipient)),
      QStringLiteral("<input type=\"hidden\" name=\"no_note\" value=\"1\">"),
      QStringLiteral("<input type=\"hidden\" name=\"currency_code\" value=\"USD\">"),
      QStringLiteral("<input type=\"hidden\" name=\"tax\" value=\"0\">"),
      QStringLiteral("<input type=\"image\" src=\"%1\" border=\"0\" name=\"submit\" alt=\"Make payments with "
                     "PayPal - it's fast, free and secure!\">")
          .arg(QLatin1String(PayPalButtonPicture)),
      QStringLiteral("<br>"),
      QStringLiteral("<br>"),
      QStringLiteral("<br>"),
      QStringLiteral("<p><b><font size=\"4\" face=\"Arial\">To keep the editor as bug free as possible and"),
      QStringLiteral("to help offset costs, </font></b></p>"),
      QStringLiteral("<p><b><font size=\"4\" face=\"Arial\">click the &quot;donation&quot; link above to"),
      QStringLiteral("make a PayPal donation. </font></b></p>"),
      QStringLiteral("<p>&nbsp;</p>"),
      QStringLiteral("<p><b><font face=\"Arial\" size=\"2\">NOTE: It may take a few seconds for the button"),
      QStringLiteral("to appear.</font></b></p>"),
      QLatin1String(PictureLine),
      QStringLiteral("<p><b><font size=\"4\" face=\"Arial\">Thanks,</font></b></p>"),
      QStringLiteral("<p><b><font size=\"4\" face=\"Arial\">%1</font></b></p>").arg(QLatin1String(DonationSignature)),
      QString(),
      QStringLiteral("</form>"),
      QStringLiteral("</html>"),
  };
}

void NavigateBlank(WebBrowser* browser) { browser->Navigate(QUrl(QStringLiteral("about:blank"))); }

void EnsureDocument(WebBrowser* browser) {
  if (!browser->HasDocument()) NavigateBlank(browser);
}

void LoadHTMLString(WebBrowser* browser, const QString& html) {
  EnsureDocument(browser);
  // Writing replaces the document as a whole, so writing the page twice
  // shows it once. The page names its picture by a file URL; a local base
  // lets the page load it, which a page from "about:blank" may not.
  browser->WriteDocument(html, QUrl::fromLocalFile(QString::fromStdString(qvl::ExecutableFolder()) + QLatin1Char('/')));
}

QRect DonationWindowGeometry(const QRect& available) {
  const QRect room = available.marginsRemoved(WindowFrameAllowance);
  QRect geometry(QPoint(), DonationWindowSize.boundedTo(room.size()));
  geometry.moveCenter(room.center());
  return geometry;
}

DonationWindow::DonationWindow(QObject* parent, const QString& pictureFile) : QObject(parent) {
  setObjectName(QStringLiteral("DonateForm"));
  FormCreate(pictureFile);
}

DonationWindow::~DonationWindow() = default;

QString DonationWindow::DefaultPictureFile() {
  return QString::fromStdString(qvl::PathBesideExecutable({"Images", "Tovanne.gif"}));
}

void DonationWindow::FormCreate(const QString& pictureFile) {
  QString page = DonationPageLines().join(QStringLiteral("\r\n"));
  if (QFileInfo::exists(pictureFile)) {
    // A file URL rather than the bare path, so that the browser reads it on
    // every platform (a Windows path is no URL).
    page.replace(QStringLiteral("Tovanne.gif"), QUrl::fromLocalFile(QFileInfo(pictureFile).absoluteFilePath()).toString(),
                 Qt::CaseSensitive);
  } else {
    page.replace(QLatin1String(PictureLine), QString(), Qt::CaseSensitive);
  }
  FPage = page;
}

void DonationWindow::ShowDonation() {
  if (!FBrowser) {
    FBrowser = CreateWebBrowser(this);
    FBrowser->setObjectName(QStringLiteral("FBrowser"));
  }
  LoadHTMLString(FBrowser, PageText());
  // A window that shows stays where the user put it; otherwise it opens
  // whole and centred on the screen the editor is used on.
  QRect geometry;
  if (!IsVisible()) {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    geometry = DonationWindowGeometry(screen ? screen->availableGeometry() : QRect(QPoint(), DonationWindowSize));
  }
  FBrowser->ShowWindow(QLatin1String(DonationWindowTitle), geometry);
}

void DonationWindow::Close() {
  if (FBrowser) FBrowser->HideWindow();
}

bool DonationWindow::IsVisible() const { return FBrowser && FBrowser->WindowVisible(); }

}  // namespace qvlgui
