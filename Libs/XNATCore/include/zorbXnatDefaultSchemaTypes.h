#ifndef zorbXnatDefaultSchemaTypes_h
#define zorbXnatDefaultSchemaTypes_h

#include <QString>

/** The XNAT data-type names the library and the workbench use: they travel to the server as the
 *  "xsiType" query parameter and come back in listings under the key "xsiType". The first ten name
 *  the kinds of node the library lists and creates; the others are the image-session types that
 *  a new experiment can have. */
class zorbXnatDefaultSchemaTypes
{
public:
  static const QString XSI_PROJECT;
  static const QString XSI_SUBJECT;
  static const QString XSI_EXPERIMENT;
  static const QString XSI_IMAGE_SESSION_DATA;
  static const QString XSI_SUBJECT_VARIABLE_DATA;
  static const QString XSI_SCAN;
  static const QString XSI_ASSESSOR;
  static const QString XSI_FILE;
  static const QString XSI_RECONSTRUCTION;
  static const QString XSI_RESOURCE;

  // Image sessions
  static const QString XSI_CR_SESSION;
  static const QString XSI_CT_SESSION;
  static const QString XSI_DX_SESSION;
  static const QString XSI_DX3DCRANIOFACIAL_SESSION;
  static const QString XSI_ECG_SESSION;
  static const QString XSI_EEG_SESSION;
  static const QString XSI_EPS_SESSION;
  static const QString XSI_ES_SESSION;
  static const QString XSI_ESV_SESSION;
  static const QString XSI_GM_SESSION;
  static const QString XSI_GMV_SESSION;
  static const QString XSI_HD_SESSION;
  static const QString XSI_IO_SESSION;
  static const QString XSI_MEG_SESSION;
  static const QString XSI_MG_SESSION;
  static const QString XSI_MR_SESSION;
  static const QString XSI_OP_SESSION;
  static const QString XSI_OPT_SESSION;
  static const QString XSI_OTHER_DICOM_SESSION;
  static const QString XSI_PET_SESSION;
  static const QString XSI_RF_SESSION;
  static const QString XSI_RT_SESSION;
  static const QString XSI_SM_SESSION;
  static const QString XSI_US_SESSION;
  static const QString XSI_XA_SESSION;
  static const QString XSI_XA3D_SESSION;
  static const QString XSI_XC_SESSION;
  static const QString XSI_XCV_SESSION;

  zorbXnatDefaultSchemaTypes & operator=(const zorbXnatDefaultSchemaTypes &) { return *this; }
};

#endif
