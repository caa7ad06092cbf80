/*
 * Turns the current token into a sender address and content key, on demand. SetJeton and SetEtat
 * only choose the token; the first getter that needs data goes through Charger, and later ones
 * reuse the result while FChargee holds. FJetonCharge remembers whose data is in memory,
 * independently of the current token.
 */
#include "controller/messagerie/bbee/GestionUtilisateurConnecteBBEE.h"

#include <utility>

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/GestionDonneesAnnexesBBEE.h"
#include "controller/messagerie/bbee/UtilitaireBBBE.h"
#include "framework/base/Exception.h"

namespace ql {

TGestionUtilisateurConnecteBBEE::TGestionUtilisateurConnecteBBEE(TBaseXiBBEE* ABase,
                                                                 IPtr<IGestionJetonsLoginBBEE> AGestionJetons,
                                                                 TFonctionIdAppelantBBEE AIdAppelant)
    : TImplemente(true),
      FBase(ABase),
      FGestionJetons(std::move(AGestionJetons)),
      FIdAppelant(std::move(AIdAppelant)) {}

TGestionUtilisateurConnecteBBEE::~TGestionUtilisateurConnecteBBEE() { Oublier(); }

// The key bytes are wiped before clear(), which only sets the size to 0 and leaves them in memory.
// FJeton is kept, as Charger calls this just before using it.
void TGestionUtilisateurConnecteBBEE::Oublier() {
  EffacerTamponSecret(FCleChiffrement);
  FCleChiffrement.clear();
  FAdresse = TypeLoginOffusque();
  FCleRecuperation = TypeMotDePasseOffusque();
  FDateLogin = 0;
  FJetonCharge = kAucunJetonLoginBBEE;
  FChargee = false;
}

void TGestionUtilisateurConnecteBBEE::Charger() {
  if (FChargee) return;
  // Runs before anything that can raise, so a failed load does not leave the previous token's data
  // behind.
  Oublier();
  TypeInfosUtilisateurConnecteBBEE infos;
  const TGUID appelant = FIdAppelant ? FIdAppelant() : TGUID{};
  if (!FGestionJetons->GetInfosUtilisateur(FJeton, appelant, infos))
    throw Exception(ChargerChaineRessource(GestionDonneesAnnexesBBEE_RS_AccesEmailsInterditNonAuthentifies));
  const uint32_t expediteur = FBase->Expediteurs().ChercherNumeroParAdresse(infos.AdresseExpediteur);
  const uint32_t numeroCle = FBase->ClesChiffrement().ChercherNumero(
      expediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(infos.CleRecuperation));
  const TypeCleChiffrement cle = FBase->ClesChiffrement().GetArticle(numeroCle);
  FCleChiffrement = TUtilitaireBBBE::DesoffusquerCleChiffrement(infos.CleRecuperation, cle.CleChiffrement);
  FAdresse = std::move(infos.AdresseExpediteur);
  FCleRecuperation = std::move(infos.CleRecuperation);
  FDateLogin = infos.DateLogin;
  // Set last, once no lookup can raise any more; until then FChargee is false and the next getter
  // tries again.
  FJetonCharge = FJeton;
  FChargee = true;
}

TypeLoginOffusque TGestionUtilisateurConnecteBBEE::GetAdresseExpediteur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Charger();
  return FAdresse.Dupliquer();
}

std::vector<uint8_t> TGestionUtilisateurConnecteBBEE::GetCleChiffrement() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Charger();
  return FCleChiffrement;
}

TDateTime TGestionUtilisateurConnecteBBEE::GetDateLogin() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Charger();
  return FDateLogin;
}

void TGestionUtilisateurConnecteBBEE::GetEtat(TypeJetonLoginBBEE& AJeton, bool& AChargee) {
  QL_VERIFIER_SEQUENCE(FSequence);
  AJeton = FJeton;
  AChargee = FChargee;
}

// Suppose A is loaded, then B made current. If nothing was loaded for B, FJetonCharge is still A
// and restoring (A, true) reuses the data; if B was loaded, A comes back unloaded.
void TGestionUtilisateurConnecteBBEE::SetEtat(TypeJetonLoginBBEE AJeton, bool AChargee) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJeton = AJeton;
  // What is loaded belongs to one token: another's comes back unloaded.
  FChargee = AChargee && FJetonCharge == AJeton && FJetonCharge != kAucunJetonLoginBBEE;
}

void TGestionUtilisateurConnecteBBEE::SetJeton(TypeJetonLoginBBEE AJeton) {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJeton = AJeton;
  // Only the flag falls: the data stays for a later SetEtat.
  FChargee = false;
}

}  // namespace ql
