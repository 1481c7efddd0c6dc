#ifndef QorvaHttpStatusCodeHandler_h
#define QorvaHttpStatusCodeHandler_h

#include <QString>
#include <QtGlobal>

class zorbException;

/** Shows a failed XNAT request to the user in a message box, from what the failure carries as
 *  data (zorbXnatRequestFailure: the HTTP status of the reply, the network layer's code, the kind
 *  of failure), never from the wording of its message:
 *
 *  - a reply with an HTTP error status: the box "HTTP ERROR", "An Http Error occured with error
 *    code <status> and server message: <the reply's reason phrase>". The status is never looked
 *    up among the network layer's codes, whose numbers it shares (Qt's code for HTTP 500 is 401,
 *    and the code 401 would name HTTP 401 "InternalServerError");
 *  - a failure without a reply status: the box of its QNetworkReply code ("ConnectionRefusedError
 *    - 1" ...); the client's own stall time-out is that of code 4, a reply that could not be read
 *    that of code 399;
 *  - anything else (a failure of the library's own, such as an address it refuses): the box
 *    "General Error" with the exception's message.
 *
 *  Beside the box's text its informative text gives the cause in one line (QorvaXnatFailureCause),
 *  after what failed when the caller says so ("Upload of tri.vtk failed! Internal Server Error
 *  (HTTP 500)"). The same status or code reported twice in a row is shown the first time only (and
 *  the memory is cleared, so a third report shows again); the general box is always shown.
 *
 *  Boxes show plain text, without the user info of any address in it. GUI thread only; the boxes
 *  are modal, without parent, and run through orva::ModalDialogs. Never throws. */
class QorvaHttpStatusCodeHandler
{
public:
  /** Shows the box for one failure; `what` names what failed ("Upload of tri.vtk failed!"), or
   *  stays empty. True when the failure is one of a request (it carries a status or a code), else
   *  false. */
  static bool HandleErrorMessage(const zorbException & failure, const QString & what = QString());
  /** A message's words say nothing reliable about the failure: pass the exception. */
  static bool HandleErrorMessage(const char *) = delete;

private:
  QorvaHttpStatusCodeHandler() = delete;
  ~QorvaHttpStatusCodeHandler() = delete;

  static void ShowStatusCodeMessage(qint32 code, const QString & serverMessage, const QString & cause);
  static void ShowHttpError(qint32 code, const QString & serverMessage, const QString & cause);
  static void ShowGeneralError(const QString & text, const QString & cause);

  static QString s_LastShown;
};

#endif
