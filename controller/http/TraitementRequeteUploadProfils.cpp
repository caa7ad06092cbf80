/*
 * Receives a user base file by POST and merges it into the current base, answering with a small
 * JSON object that carries the outcome. The constructor caps the body size,
 * AccepterSessionCourante decides on the session's rights, and ComposerReponse performs the merge.
 * The last two each look the base up in the shared extension dictionary, so neither keeps a
 * reference between requests.
 */
#include "controller/http/TraitementRequeteUploadProfils.h"

#include <algorithm>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/ServiceASGestionUtilisateurs.h"
#include "controller/servicesdistants/console/ServiceASImportUtilisateurs.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Exception.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/sessions/I_DroitsAdministration.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/ConversionChaine.h"
#include "web/http/Type_EtatUpload.h"

namespace ql {

namespace {

// What the merge of an uploaded file asks of the import service.
const TypeGenresClientMetier kGenresClientMetierUpload{GCM_ZTB, GCM_VIESCOLAIRE};
const TypeOptionsRecuperation kOptionsRecuperationUpload{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin};

}  // namespace

TTraitementRequeteUploadProfils::TTraitementRequeteUploadProfils() {
  // The limit is computed once, when the handler is made; a later change of the option does not
  // reach an existing handler.
  SetTailleMaxContentLength(TailleMaxCorps());
}

int64_t TTraitementRequeteUploadProfils::TailleMaxCorps() {
  // The configured size is first brought within the import service's bounds, then turned from
  // megabytes into bytes: 3 gives 3,145,728. Widening to 64 bits before multiplying matters, since
  // 4096 megabytes would already exceed 32 bits.
  return int64_t{std::clamp(OptionsCommunProduits().TailleMaxFichierImportUtilisateursMo,
                            TServiceASImportUtilisateurs::kTailleMaxFichierMoMin,
                            TServiceASImportUtilisateurs::kTailleMaxFichierMoMax)} *
         1024 * 1024;
}

bool TTraitementRequeteUploadProfils::AccepterSessionCourante(TEchangeConnexionHttp&) {
  // The session the base reads, that is the one the merge would run under.
  IPtr<IGestionBaseUtilisateurs> gestion;
  const TBaseXiUTI* const base =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet(gestion) ? gestion->GetBase() : nullptr;
  // Without a base there is no session to examine, so the request is refused.
  if (base == nullptr) return false;
  IPtr<IInterface> extension;
  IPtr<IDroitAdministrationServeur> droit;
  // Three conditions in turn: the session has the rights extension, the extension supports the
  // interface, and the right grants GererMiseEnService. The order counts, as each step uses what
  // the previous one filled in.
  return TServiceInvocableAvecSession::TryGetExtensionDeSession(base->GetSessionCourante(),
                                                                IDroitAdministrationServeur::IID, extension) &&
         Supports<IDroitAdministrationServeur>(extension, droit) &&
         AccordeCapacite(*droit, TypeCapaciteAdministrationServeur::GererMiseEnService);
}

void TTraitementRequeteUploadProfils::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  TValeurJson reponse = TValeurJson::object();
  // Captures by reference, so it writes the object as it stands at the moment of the call.
  const auto ecrireReponse = [&] {
    AEchange.SetTypeContenu(u"application/json");
    AEchange.SetReponse(Utf8VersString(reponse.dump()));
  };
  try {
    // A body the exchange cannot read raises to the pipeline.
    const TFichierPosteHttp fichier = AEchange.GetFichierPoste(kChampFichier);
    // The inner block turns an Exception from the base lookup or the merge into a normal answer
    // with TEU_Erreur and the message. Failures in reading the posted file fall outside it and
    // reach the outer handler, which writes the still empty object and rethrows.
    try {
      IPtr<IGestionBaseUtilisateurs> gestion;
      TBaseXiUTI* const base = TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet(gestion)
                                   ? gestion->GetBase()
                                   : nullptr;
      if (base == nullptr)
        throw Exception(ChargerChaineRessource(ServiceASGestionUtilisateurs_RS_BaseUtilisateursAbsente));
      uint32_t groupesCrees = 0;
      uint32_t groupesModifies = 0;
      uint32_t utilisateursCrees = 0;
      uint32_t utilisateursModifies = 0;
      const IPtr<IResultat> resultat = GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*base)->FusionnerDonnees(
          fichier.Octets, kGenresClientMetierUpload, kOptionsRecuperationUpload, groupesCrees, groupesModifies,
          utilisateursCrees, utilisateursModifies);
      // Only a result that is present and in error gives TEU_Erreur; a null result counts as
      // success.
      reponse["etat"] = static_cast<int32_t>(resultat && resultat->EstErreur() ? TEU_Erreur : TEU_Reussi);
    } catch (const Exception& e) {
      reponse["etat"] = static_cast<int32_t>(TEU_Erreur);
      reponse["message"] = StringVersUtf8(e.Message());
    }
  } catch (...) {
    // What goes on to the pipeline leaves the answer written as it stands.
    ecrireReponse();
    throw;
  }
  ecrireReponse();
}

}  // namespace ql
