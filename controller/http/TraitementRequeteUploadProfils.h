// TTraitementRequeteUploadProfils: merges a user-base file posted to the
// controller (multipart/form-data, the file field "files[]"; its file name
// is not used) into the controller's user base through the base's import
// service: what is missing is created, what exists is updated, users whose
// group is not imported are kept; the security policies are not taken.
// The answer is a JSON object, "application/json": {"etat":1} once merged,
// {"etat":2} when the import answers a failure, {"etat":2,"message":...}
// when it raises (the exception's message). A body that is no multipart
// body the exchange can read raises to the request pipeline.
//
// Merging a whole base is a super administrator's business, as the
// console's merge: the request must run under a session holding
// IDroitAdministrationServeur granting GererMiseEnService. The session is
// judged as the user base reads it while the request's session is current,
// before the body is read: any other request (and any request while no
// user base is instantiated) is refused (403) and its body never read. The body's limit is the setting
// TailleMaxFichierImportUtilisateursMo (1 to 256 MiB, read when the handler
// is made): a longer announced body is refused before it is read.
//
// The user-base manager (IGestionBaseUtilisateurs) is looked up in the
// process-wide extension dictionary at each request. Main thread only.
//
//   aiguilleur.AjouterLienUrl(GRH_Post, TTraitementRequeteUploadProfils::kUrl,
//                             std::make_unique<TTraitementRequeteUploadProfils>());
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "web/http/TraitementRequeteHttp.h"

namespace ql {

class TTraitementRequeteUploadProfils final : public TTraitementRequeteHttp {
 public:
  // The relative URL the handler is registered under (POST).
  static constexpr char16_t kUrl[] = u"uploadfichier";
  // The multipart field holding the file.
  static constexpr char16_t kChampFichier[] = u"files[]";

  TTraitementRequeteUploadProfils();

  [[nodiscard]] bool AccepterSessionCourante(TEchangeConnexionHttp& AEchange) override;
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

  // The largest body accepted, from the setting, in bytes.
  [[nodiscard]] static int64_t TailleMaxCorps();
};

}  // namespace ql
