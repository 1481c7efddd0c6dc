#ifndef QorvaHttpStatusCodeHandler_h
#define QorvaHttpStatusCodeHandler_h

#include <QString>
#include <QtGlobal>

/** Turns the description of a failed XNAT request (the text of a zorbRuntimeException) into
 *  message boxes for the user.
 *
 *  A description such as "... 203: Error transferring <url> - server replied: Not Found" carries
 *  the network error code of Qt's QNetworkReply right before ": Error" and the server's reason
 *  after "server replied: ". Its code gets a warning box naming the error ("ContentNotFoundError -
 *  203"); a description that lacks either part is shown whole in the box "General Error". The
 *  last code shown is remembered for the whole process: the same code reported again right after
 *  is not shown a second time (and the memory is cleared, so a third report shows again).
 *
 *  Boxes show plain text, without the user info of any address in it. GUI thread only; the
 *  boxes are modal and run through orva::ModalDialogs. */
class QorvaHttpStatusCodeHandler
{
public:
  /** Shows the boxes for one description; true when it carries the marker "request failed." and
   *  both the code and the server's reason, else false. Never throws. */
  static bool HandleErrorMessage(const char * errorMessage);

private:
  QorvaHttpStatusCodeHandler() = delete;
  ~QorvaHttpStatusCodeHandler() = delete;

  static void ShowStatusCodeMessage(qint32 code, const QString & serverMessage);
  static void ShowGeneralError(const QString & text);

  static qint32 s_LastCode;
};

#endif
