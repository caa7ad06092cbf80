// What the console sees of the result of mail sent by one of the product's
// servers: the result with its HTML summary, and the same result as an event
// of the server's journal.
#pragma once

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/serialisation/xml/FSSerialisationXml.h"

namespace ql {

struct IResultatEnvoiCourrierServeur : virtual IResultat {
  static constexpr TGUID IID = QL_GUID("{3350F02C-A0B7-4F00-A5A3-D2530F3BAC83}");

  virtual String GetResumeHtml() = 0;
};

struct IEvenementEnvoiCourrier : virtual IFSSerialisableXml {
  static constexpr TGUID IID = QL_GUID("{CEF84D29-8F13-4183-B47E-4D7221E6D525}");

  // The counts, then the recipients concerned by the failures.
  virtual String GetTexte() = 0;
  // The counts alone.
  virtual String GetTexteNombres() = 0;
};

}  // namespace ql
