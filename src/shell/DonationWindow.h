// The donation window: a small local page with a PayPal payment button and a
// thank-you text, shown in a web browser's window. The page text is made
// once, when the donation window is created, and written into the browser
// each time the window is shown.
//
// The donation window is created when the program starts, but the browser
// engine is expensive to start (a program of its own, a large library,
// OpenGL), so the browser is started on the first ShowDonation only: users
// who never open the page pay nothing, and until then the donation window
// is no more than its page text.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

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

// The window's caption and the size it was designed for.
inline constexpr const char* DonationWindowTitle = "Make a PayPal Donation";
inline constexpr QSize DonationWindowSize(816, 628);
// Room left around a window for the frame the window system adds (title
// bar and borders), which is not known before the window shows.
inline constexpr QMargins WindowFrameAllowance(8, 40, 8, 8);

// Where a window of the design size goes on a screen whose available area
// is available: the design size where it fits, else as much of it as fits
// with the frame allowance (the page scrolls), centred.
QRect DonationWindowGeometry(const QRect& available);

class DonationWindow : public QObject {
  Q_OBJECT

 public:
  // FormCreate: builds the page text and adjusts its picture line for
  // pictureFile (by default Images/Tovanne.gif beside the program).
  explicit DonationWindow(QObject* parent = nullptr, const QString& pictureFile = DefaultPictureFile());
  ~DonationWindow() override;

  static QString DefaultPictureFile();

  // Writes the page into the browser (starting the browser the first time)
  // and shows its window, without making it modal, centred on the screen
  // of the active window. Raises when the browser cannot be started; the
  // window then stays hidden.
  void ShowDonation();
  // Hides the window, as closing it does.
  void Close();
  // Whether the window shows; false again once the user closed it.
  bool IsVisible() const;

  // The page text as ShowDonation writes it: the lines joined by CR LF.
  QString PageText() const { return FPage; }
  // The browser, or null before the first ShowDonation.
  WebBrowser* Browser() const { return FBrowser; }

 private:
  void FormCreate(const QString& pictureFile);

  QString FPage;
  WebBrowser* FBrowser = nullptr;
};

}  // namespace qvlgui
