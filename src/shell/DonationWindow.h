// The donation window: a small local page with a PayPal payment button and a
// thank-you text, shown in an embedded browser. The page lives as the lines
// of a hidden text control and is written into the browser each time the
// window is shown.
//
// The window is created hidden when the program starts, but the browser
// engine is expensive to load and start (a large library, a separate
// process), so the browser module is loaded and the browser created on the
// first ShowDonation only: users who never open the page pay nothing.
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace qvlgui {

class WebBrowser;

// Where the page's form posts to and where its button picture comes from.
inline constexpr const char* PayPalEndpoint = "https://www.paypal.com/cgi-bin/webscr";
inline constexpr const char* PayPalButtonPicture = "https://www.paypal.com/en_US/i/btn/x-click-but21.gif";
// The account the donations go to and the name that thanks the donor.
inline constexpr const char* DonationRecipient = "donations@quorvale.org";
inline constexpr const char* DonationSignature = "The Quorvale Editor team";

// The page's picture line, removed when the picture file is missing.
inline constexpr const char* PictureLine =
    "<p><img border=\"0\" src=\"Tovanne.gif\" width=\"222\" height=\"148\"></p>";

// The page as written: its 24 lines, before the picture is adjusted.
QStringList DonationPageLines();

// The browser routines. NavigateBlank shows "about:blank"; EnsureDocument
// does so when the browser shows nothing yet; LoadHTMLString replaces
// whatever the browser shows by html. Local files named in html are
// reachable from it.
void NavigateBlank(WebBrowser* browser);
void EnsureDocument(WebBrowser* browser);
void LoadHTMLString(WebBrowser* browser, const QString& html);

class DonationWindow : public QWidget {
  Q_OBJECT

 public:
  // FormCreate: builds the hidden page text and adjusts its picture line
  // for pictureFile (by default Images/Tovanne.gif beside the program).
  explicit DonationWindow(QWidget* parent = nullptr, const QString& pictureFile = DefaultPictureFile());
  ~DonationWindow() override;

  static QString DefaultPictureFile();

  // Writes the page into the browser (creating the browser the first time)
  // and shows the window without making it modal. Raises when the browser
  // module cannot be loaded; the window then stays hidden.
  void ShowDonation();

  // The page text as ShowDonation writes it: the lines joined by CR LF.
  QString PageText() const;
  // The browser, or null before the first ShowDonation.
  WebBrowser* Browser() const { return FBrowser; }

 private:
  void FormCreate(const QString& pictureFile);

  QPlainTextEdit* FMemo;
  WebBrowser* FBrowser = nullptr;
};

}  // namespace qvlgui
