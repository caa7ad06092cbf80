// TSWSurveillanceCastellan: the service class of the SOAP port
// SurveillanceCastellan (I_SWSurveillanceCastellan.h). One object per call.
// Its components, read from the server's extension dictionary when the port
// is registered: the monitoring object IInfosSurveillanceServeur (optional:
// without it the document's root stays empty and the proxies cannot be
// listed) and the application's folders (required).
//
// GetInformations: "ROOT" filled by the monitoring object; an exception it
// raises becomes a text element "EXCEPTION" holding its message, after what
// it appended before.
//
// GetInfosToutProxies writes, replacing, only a file of the controller's own
// folder "Journaux/Proxies" under the data folder (made when missing): the
// name must be a bare file name (no folder part, not "." nor "..", at most
// kLongueurMaxNomFichierProxies characters); anything else is refused with
// "Chemin non autorisé : %s" and nothing is written. The file is replaced
// whole (platform::RemplacerFichier), its content the groups' trace
// ("ToutProxies", comm/notifications/TraceInfoInvocationServices.h).
// Without a loaded user base the monitoring object raises "il faut une
// base UTI chargée"; without a monitoring object the call fails with "Les
// informations de surveillance ne sont pas disponibles". Main thread only, as every SOAP call.
#pragma once

#include <cstddef>

#include "comm/administration/I_InfosSurveillanceServeur.h"
#include "controller/soap/I_SWSurveillanceCastellan.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWSurveillanceCastellan_RS_SurveillanceAbsente,
                  u"Les informations de surveillance ne sont pas disponibles")

// The folder of the proxies' trace files, below the data folder.
inline constexpr char16_t kDossierJournauxSurveillance[] = u"Journaux";
inline constexpr char16_t kDossierProxiesSurveillance[] = u"Proxies";
inline constexpr size_t kLongueurMaxNomFichierProxies = 255;
inline constexpr char16_t kElementRacineSurveillance[] = u"ROOT";
inline constexpr char16_t kElementExceptionSurveillance[] = u"EXCEPTION";

struct TComposantsSWSurveillanceCastellan {
  IPtr<IInfosSurveillanceServeur> InfosSurveillanceServeur;
  IPtr<IDossierSpecial> DossierSpecial;
};

class TSWSurveillanceCastellan final
    : public TImplemente<TSWInvokableClassAvec<TSWSurveillanceCastellan, TComposantsSWSurveillanceCastellan>,
                         ISWSurveillanceCastellan> {
  QL_CLASSE(TSWSurveillanceCastellan, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // The path of the proxies' file ANom in the data folder ADossierDonnees;
  // raises "Chemin non autorisé : %s" unless ANom is a bare file name.
  [[nodiscard]] static String CheminFichierProxies(StringView ADossierDonnees, StringView ANom);

  // ISWSurveillanceCastellan
  String GetInformations() override;
  String GetInfosToutProxies(const String& ANomFichierCompletLocal) override;
};

}  // namespace ql
