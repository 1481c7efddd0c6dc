#ifndef zorbXnatAPI_h
#define zorbXnatAPI_h

#include "qFolioAPI.h"

/** The REST client of the XNAT library (internal to it: the session makes and owns the one it
 *  uses). Every plain GET asks for JSON ("format=json", appended after all other query items);
 *  replies are read as JSON result sets, resource catalogues or bare texts. */
class zorbXnatAPI : public qFolioAPI
{
  Q_OBJECT

public:
  explicit zorbXnatAPI(QObject * parent = nullptr);
  ~zorbXnatAPI() override;

  using qFolioAPI::get;
  QUuid get(const QString & resource, const Parameters & parameters = Parameters(),
            const RawHeaders & rawHeaders = RawHeaders()) override;

protected:
  /** Empty body: no maps. "<html>" body: ErrorResponseParse. "<?xml " body: the catalogue's
   *  entries. "{" body: the JSON result set. Anything else: {"content"} (and "ID" when the text
   *  is an identifier). */
  void parseResponse(qFolioResult * result, const QByteArray & response) override;
};

#endif
