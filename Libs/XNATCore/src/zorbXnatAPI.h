#ifndef zorbXnatAPI_h
#define zorbXnatAPI_h

#include "qFolioAPI.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

class QJsonValue;
class zorbXnatListingTable;

/** The REST client of the XNAT library (internal to it: the session makes and owns the one it
 *  uses). Every plain GET asks for JSON ("format=json", appended after all other query items);
 *  replies are read as JSON result sets, resource catalogues or bare texts.
 *
 *  A JSON body of the size `setBackgroundParseSize` sets or more (a listing of thousands of rows)
 *  is read on a worker thread into a compact table of its rows, so that the thread of the client
 *  goes on running its event loop meanwhile; its query is done when the reading is. Its result
 *  maps are made only when asked for, on a worker thread as well (`listingTable` reads the rows
 *  without them). */
class zorbXnatAPI : public qFolioAPI
{
  Q_OBJECT

public:
  explicit zorbXnatAPI(QObject * parent = nullptr);
  ~zorbXnatAPI() override;

  using qFolioAPI::get;
  QUuid get(const QString & resource, const Parameters & parameters = Parameters(),
            const RawHeaders & rawHeaders = RawHeaders()) override;

  /** Sets the size from which JSON bodies are read on a worker thread (256 KiB at start). */
  void setBackgroundParseSize(int bytes);

  /** The rows of a reply: the table its JSON body was read into, or else its result maps. */
  static zorbXnatListingTable listingTable(const qFolioResult & reply);

protected:
  /** Reads the body (what a plain GET took as it arrived, then `rest`). Empty body: no maps.
   *  "<html>" body: ErrorResponseParse. "<?xml " body: the catalogue's entries. "{" body: the JSON
   *  result set (a large one read on a worker thread, see above). Anything else: {"content"}
   *  (and "ID" when the text is an identifier). */
  void parseResponse(qFolioResult * result, const QByteArray & rest) override;

private:
  /** "Bad data: " and the text of a result that is a non-empty scalar; empty otherwise. */
  static QString badData(const QJsonValue & resultValue);
  /** Reads a JSON result set on a worker thread; completes `result` when done. */
  void readInBackground(qFolioResult * result, const QByteArray & body);

  int m_BackgroundParseSize;
  /** The bodies of successful plain GETs as far as they arrived, by query. */
  QHash<QUuid, QByteArray> m_Bodies;
};

#endif
