/*
 * Turns a refused file lock into an exception: the handler takes the path from the file object,
 * the reason is worked out by probing the disk after the refusal, and the resulting message
 * travels in the exception's TErreur.
 */
#include "controller/gestionbu/GestionnaireResultatVerrouillageFichierUTI.h"

#include "data/format/I_NetFormatter.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Format.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/systeme/QLPath.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql {

String MessageVerrouillageFichierUTI(const String& AChemin) {
  const String nom = TPath::NomDe(AChemin);
  const std::string natif = StringVersUtf8(AChemin);
  // Tested before existence: a read-only file exists too, so the other order would report it as in
  // use.
  if (platform::EstEnLectureSeule(natif))
    return Format(GestionnaireResultatVerrouillageFichierUTI_RS_LectureSeule, nom);
  if (platform::IdentiteFichier(natif).has_value())
    return Format(GestionnaireResultatVerrouillageFichierUTI_RS_EnCoursUtilisation, nom);
  return Format(GestionnaireResultatVerrouillageFichierUTI_RS_DroitsEcriture, nom);
}

void TGestionnaireResultatVerrouillageFichierUTI::TraiterResultatVerrouillage(bool ASucces,
                                                                            IFichierNetBase* AFichier) {
  if (ASucces) return;
  // A null file object still raises; the message is then built from an empty path.
  const String chemin = AFichier != nullptr ? AFichier->GetNomFichier() : String();
  throw EExceptionVerrouillageFichier(Creer<TErreur>(MessageVerrouillageFichierUTI(chemin)));
}

}  // namespace ql
