// What the user base's database does when the lock of its file is refused:
// it stops the open or creation with EExceptionVerrouillageFichier, whose
// message says why, naming the file without its folder.
#pragma once

#include "data/fichiers/I_GestionResultatVerrouillageFichier.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(GestionnaireResultatVerrouillageFichierUTI_RS_LectureSeule, u"Le fichier %s est en lecture seule.")
QL_RESOURCESTRING(GestionnaireResultatVerrouillageFichierUTI_RS_EnCoursUtilisation,
                  u"Le fichier %s est en cours d'utilisation.")
QL_RESOURCESTRING(GestionnaireResultatVerrouillageFichierUTI_RS_DroitsEcriture,
                  u"Vous ne possédez pas les droits permettant d'écrire le fichier %s")

// The reason a lock of the file AChemin was refused: read-only when the file
// has no owner's write bit (links followed; judged from the mode, so that it
// holds whatever the user, root included), in use when it exists otherwise,
// no right to write it when it does not exist.
String MessageVerrouillageFichierUTI(const String& AChemin);

class TGestionnaireResultatVerrouillageFichierUTI
    : public TImplemente<TObjetInterfacable, IGestionResultatVerrouillageFichier> {
  QL_CLASSE(TGestionnaireResultatVerrouillageFichierUTI, TObjetInterfacable)

 public:
  TGestionnaireResultatVerrouillageFichierUTI() : TImplemente(true) {}

  // Nothing when the lock was taken; else raises EExceptionVerrouillageFichier
  // carrying a TErreur with MessageVerrouillageFichierUTI of AFichier's name.
  void TraiterResultatVerrouillage(bool ASucces, IFichierNetBase* AFichier) override;
  void TraiterResultatVerrouillageSecondaire() override {}
};

}  // namespace ql
