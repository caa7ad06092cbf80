/*
 * Carries a service call, or the answer to one, as a serialised command and acts on it at the
 * receiving end. The constructor fills the fields, EcrireCommande writes them after the base
 * command's part, LireCommande restores them in the same order, and AppliquerNotification then
 * works through the interlocutor it is given. FDestinataires decides whether anything happens at
 * all, and FFlags chooses between invoking and answering.
 */
#include "data/netdonnees/CommandeNotification.h"

#include <algorithm>

#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"

namespace ql {

TCommandeNotification::TCommandeNotification(TCustomNetDonnee* ANetDonnee, const TGUID& AService,
                                             int32_t AIndiceMethode, std::vector<uint8_t> AParametres,
                                             std::vector<uint8_t> ADonneesAnnexes, int32_t AFlags,
                                             std::vector<TGUID> ADestinataires, int32_t ANumeroAppel)
    : TImplemente(ANetDonnee, TypeActionsCommandeSerialisee{ACS_DiffusionClient}),
      FService(AService),
      FIndiceMethode(AIndiceMethode),
      FParametres(std::move(AParametres)),
      FDonneesAnnexes(std::move(ADonneesAnnexes)),
      FFlags(AFlags),
      FDestinataires(std::move(ADestinataires)),
      FNumeroAppel(ANumeroAppel) {}

IPtr<IMetaInfo> TCommandeNotification::GetMetaInfoAlias() {
  return TSingletonMetaInfo::GetMetaInfo(QL_GUID("{5F6D5B7A-1ABB-449E-8317-69ADDCC5DD77}"), u"NO");
}

void TCommandeNotification::EcrireCommande(IFormatter& AFormateur) {
  // The base part goes first because LireCommande reads it first. Fields are written without
  // names, so a change of order or type here must be matched there.
  TCommandeModification::EcrireCommande(AFormateur);
  AFormateur.EcrireGUID(FService);
  AFormateur.EcrireInteger(FIndiceMethode);
  AFormateur.EcrireBytes(FParametres);
  AFormateur.EcrireBytes(FDonneesAnnexes);
  AFormateur.EcrireInteger(FFlags);
  // The count precedes the GUIDs so the reader knows where they end: two recipients give 2, the
  // two GUIDs, then the call number.
  AFormateur.EcrireInteger(static_cast<int32_t>(FDestinataires.size()));
  for (const TGUID& destinataire : FDestinataires) AFormateur.EcrireGUID(destinataire);
  AFormateur.EcrireInteger(FNumeroAppel);
}

void TCommandeNotification::LireCommande(IFormatter& AFormateur) {
  TCommandeModification::LireCommande(AFormateur);
  FService = AFormateur.LireGUID();
  FIndiceMethode = AFormateur.LireInteger();
  FParametres = AFormateur.LireBytes();
  FDonneesAnnexes = AFormateur.LireBytes();
  FFlags = AFormateur.LireInteger();
  const int32_t nombre = AFormateur.LireNombreElements(sizeof(TGUID));
  // Drops recipients left from an earlier read, since the loop only appends.
  FDestinataires.clear();
  FDestinataires.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) FDestinataires.push_back(AFormateur.LireGUID());
  FNumeroAppel = AFormateur.LireInteger();
}

void TCommandeNotification::AppliquerNotification(IInterlocuteur& AContexte) {
  const TGUID local = AContexte.GetIdentifiant();
  // The list is in the order received, hence the linear search. An empty list matches nobody.
  if (std::find(FDestinataires.begin(), FDestinataires.end(), local) == FDestinataires.end()) return;
  // This bit wins when both are set: 0x100010 invokes and never reaches the answer branch.
  if ((FFlags & kDrapeauNotification) != 0) {
    try {
      (void)AContexte.GetNotificationsCS()->InvoquerService(
          FService, FIndiceMethode, FParametres, FDonneesAnnexes, AContexte.GetGestionDonneesAnnexes(),
          AContexte.GetContexteSerialisation(), static_cast<uint32_t>(FFlags));
    } catch (const EProxyNonRecense_GraveNePasIgnorer&) {
      // No proxy of that service in this process: nobody to tell.
    }
  } else if ((FFlags & kDrapeauReponse) != 0) {
    const IPtr<IGestionnaireReponsesServicesInvocables> reponses = AContexte.GetGestionnaireReponses();
    // An index of -1 is forwarded with empty parameters and flags 0, whatever FParametres and
    // FFlags hold; any other index forwards both. FDonneesAnnexes plays no part in an answer.
    if (FIndiceMethode == -1)
      reponses->RecevoirReponse(FNumeroAppel, -1, 0, {}, 0, AContexte.GetContexteSerialisation());
    else
      reponses->RecevoirReponse(FNumeroAppel, FIndiceMethode, 0, FParametres, static_cast<uint32_t>(FFlags),
                                AContexte.GetContexteSerialisation());
  }
}

namespace {

// Its constructor runs during static initialisation, so the interface is declared without an
// explicit call.
struct TInitialisationCommandeNotification {
  TInitialisationCommandeNotification() {
    QL_DECLARER_META_INFO_INTERFACE(ICommandeNotification);
  }
} const InitialisationCommandeNotification;

}  // namespace

}  // namespace ql
