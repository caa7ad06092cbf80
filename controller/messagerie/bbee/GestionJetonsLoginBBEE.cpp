/*
 * Issues, finds and withdraws tokens held as records of one indexed table. CreerJeton and
 * GetInfosUtilisateur both drop the idle records first and only then search, so an expired token
 * is never found. A search needs the token and the caller together, and single withdrawals go
 * through Retirer, which also ends the watch on the interlocutor. Disconnections come back from
 * the tracker through a small subscriber object, which the destructor cuts off before the manager
 * goes.
 */
#include "controller/messagerie/bbee/GestionJetonsLoginBBEE.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "data/tables/IndexXi.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

// The byte order has no meaning of its own: it only puts equal identifiers side by side. The
// result of memcmp can be any int, so it is brought down to -1, 0 or 1.
int32_t ComparerInterlocuteurJetonBBEE(const TypeUtilisateurBEELogue& A, const TypeUtilisateurBEELogue& B, int32_t) {
  const int resultat = std::memcmp(&A.IdInterlocuteurLogin, &B.IdInterlocuteurLogin, sizeof(TGUID));
  return resultat == 0 ? 0 : (resultat < 0 ? -1 : 1);
}

// Compares instead of subtracting, because tokens use the full unsigned range: 0xFFFFFFFF -
// 0x40000000 is 0xBFFFFFFF, which is negative as an int32_t and would reverse the order.
int32_t ComparerValeurJetonBBEE(const TypeUtilisateurBEELogue& A, const TypeUtilisateurBEELogue& B, int32_t) {
  return A.JetonLogin == B.JetonLogin ? 0 : (A.JetonLogin < B.JetonLogin ? -1 : 1);
}

int32_t ComparerUsageJetonBBEE(const TypeUtilisateurBEELogue& A, const TypeUtilisateurBEELogue& B, int32_t) {
  return A.DernierUsageMs == B.DernierUsageMs ? 0 : (A.DernierUsageMs < B.DernierUsageMs ? -1 : 1);
}

// Can give any 32-bit value, 0 included; TirerJeton does the filtering.
uint32_t TirageCryptographiqueJetonBBEE() {
  uint32_t valeur = 0;
  platform::RemplirAleatoire(reinterpret_cast<uint8_t*>(&valeur), sizeof(valeur));
  return valeur;
}

// The idle lifetime of the options, in milliseconds (at least a minute).
int64_t DureeVieJetonLoginBBEEMs() {
  // An option of 0 or less counts as 1 minute, so 60000 ms. The cast comes before the product
  // because 35792 minutes already exceed the int32_t range in milliseconds.
  return static_cast<int64_t>(std::max<int32_t>(OptionsCommunProduits().DureeVieJetonLoginBBEE, 1)) * 60 * 1000;
}

}  // namespace

// ---- TXiUtilisateurBEELogue

TXiUtilisateurBEELogue::TXiUtilisateurBEELogue()
    : FIndexInterlocuteur(
          CreerIndexType<TypeUtilisateurBEELogue>(this, {}, &ComparerInterlocuteurJetonBBEE, nullptr, false)),
      FIndexJeton(CreerIndexType<TypeUtilisateurBEELogue>(this, {}, &ComparerValeurJetonBBEE, nullptr, false)),
      FIndexUsage(CreerIndexType<TypeUtilisateurBEELogue>(this, {}, &ComparerUsageJetonBBEE, nullptr, false)) {}

// Walks the usage index from the oldest tick, so the first record at or after ALimiteMs ends the
// search. The numbers are collected before they are returned, which lets callers delete those
// records without disturbing a walk in progress.
std::vector<uint32_t> TXiUtilisateurBEELogue::NumerosUtilisesAvant(int64_t ALimiteMs, size_t ANombreMax) const {
  std::vector<uint32_t> numeros;
  TypeParcoursXi parcours;
  parcours.Initialiser(FIndexUsage);
  // The order of the tests matters: the count is checked before the walk advances, and Numero is
  // read only once Suivant has succeeded.
  while (numeros.size() < ANombreMax && parcours.Suivant() && Contenu(parcours.Numero)->DernierUsageMs < ALimiteMs)
    numeros.push_back(parcours.Numero);
  return numeros;
}

// Only the caller's identifier is filled in the key, since this index's comparison reads no other
// field.
std::vector<uint32_t> TXiUtilisateurBEELogue::NumerosParInterlocuteur(const TGUID& AIdInterlocuteur) const {
  TypeUtilisateurBEELogue cle;
  cle.IdInterlocuteurLogin = AIdInterlocuteur;
  return FIndexInterlocuteur->ChercherNumeros(&cle, 0);
}

// Can give several records: CreerJeton accepts a token value chosen by the caller, so two callers
// may hold the same one.
std::vector<uint32_t> TXiUtilisateurBEELogue::NumerosParJeton(TypeJetonLoginBBEE AJeton) const {
  TypeUtilisateurBEELogue cle;
  cle.JetonLogin = AJeton;
  return FIndexJeton->ChercherNumeros(&cle, 0);
}

// ---- TGestionJetonsLoginBBEE

TGestionJetonsLoginBBEE::TGestionJetonsLoginBBEE(IPtr<IGestionDeconnexions> AGestionDeconnexions,
                                                 IPtr<IHorlogeTicks> AHorloge, std::function<uint32_t()> ATirage)
    : TImplemente(true),
      FJetons(Creer<TXiUtilisateurBEELogue>()),
      FGestionDeconnexions(std::move(AGestionDeconnexions)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FTirage(ATirage ? std::move(ATirage) : std::function<uint32_t()>(&TirageCryptographiqueJetonBBEE)) {
  // The subscriber is an object of its own with a plain pointer back, so a reference to it does
  // not keep the manager alive.
  FAbonne = Creer<TAbonneDeconnexions>(this);
  if (FGestionDeconnexions)
    static_cast<void>(FGestionDeconnexions->GetAbonnes()->AjouterAbonne(AbonneCommeInterface()));  // new: added
}

TGestionJetonsLoginBBEE::~TGestionJetonsLoginBBEE() {
  // Cut first: if something still holds the subscriber afterwards, its notifications find a null
  // pointer and do nothing.
  FAbonne->Couper();
  // Gone either way: whether it was still subscribed does not matter.
  if (FGestionDeconnexions)
    static_cast<void>(FGestionDeconnexions->GetAbonnes()->RetirerAbonne(AbonneCommeInterface()));
}

IPtr<IInterface> TGestionJetonsLoginBBEE::AbonneCommeInterface() const {
  return IPtr<IInterface>(static_cast<IAbonneDeconnexions*>(FAbonne.Get()));
}

// Row number 0 stands for no record, which callers test before using the result.
uint32_t TGestionJetonsLoginBBEE::ChercherNumero(TypeJetonLoginBBEE AJeton, const TGUID& AIdInterlocuteur) const {
  for (const uint32_t numero : FJetons->NumerosParJeton(AJeton))
    if (FJetons->Contenu(numero)->IdInterlocuteurLogin == AIdInterlocuteur) return numero;
  return 0;
}

// Looks at every caller's records, unlike ChercherNumero, so that a drawn token differs from all
// those in the table.
bool TGestionJetonsLoginBBEE::EstEmis(TypeJetonLoginBBEE AJeton) const { return !FJetons->NumerosParJeton(AJeton).empty(); }

void TGestionJetonsLoginBBEE::Retirer(uint32_t ANumero) {
  const TypeUtilisateurBEELogue* utilisateur = FJetons->Contenu(ANumero);
  if (utilisateur == nullptr) return;
  // Both identifiers are copied now because the pointer leads into the record that is about to be
  // deleted.
  const TGUID idClient = utilisateur->IdInterlocuteurLogin;
  const TGUID idSurveille = utilisateur->IdInterlocuteurSurveille;
  static_cast<void>(FJetons->SupprimerArticle(ANumero));  // no hook refuses it
  // An empty watched identifier means CreerJeton started no watch. The arguments match those given
  // to SurveillerClient there, reason included.
  if (FGestionDeconnexions && !idSurveille.EstNul())
    FGestionDeconnexions->ArreterSurveillanceClient(idClient, idSurveille, kRaisonSurveillanceJetonsLoginBBEE);
}

void TGestionJetonsLoginBBEE::RetirerExpires() {
  // With a lifetime of 30 minutes and a clock at 10000000, the limit is 8200000: a token last used
  // at 8199999 goes, one used at 8200000 stays.
  for (const uint32_t numero : FJetons->NumerosUtilisesAvant(Maintenant() - DureeVieJetonLoginBBEEMs(), SIZE_MAX))
    Retirer(numero);
}

TypeJetonLoginBBEE TGestionJetonsLoginBBEE::TirerJeton() {
  // Values below the floor are drawn again, as issued ones are: what is
  // issued stays uniform over [kJetonLoginBBEEMin, 0xFFFFFFFF].
  for (;;) {
    // Three quarters of the 32-bit values reach the floor, so few rounds are expected. The loop
    // has no other exit: a supplied ATirage must sooner or later give a value that is high enough
    // and not yet issued.
    const TypeJetonLoginBBEE jeton = FTirage();
    if (jeton >= kJetonLoginBBEEMin && !EstEmis(jeton)) return jeton;
  }
}

void TGestionJetonsLoginBBEE::CreerJeton(const TGUID& AIdInterlocuteur, const IPtr<IInterlocuteur>& AInterlocuteur,
                                         const TypeLoginOffusque& AAdresse,
                                         const TypeMotDePasseOffusque& ACleRecuperation, bool ANouveau,
                                         TypeJetonLoginBBEE& AJeton) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Done before the cases below, so a caller's own expired token counts as not issued: without
  // ANouveau it is recorded again under the same value, with the address and key given now.
  RetirerExpires();
  if (ANouveau) {
    // Only the caller's own: naming another's token withdraws nothing.
    if (const uint32_t ancien = ChercherNumero(AJeton, AIdInterlocuteur); ancien != 0) Retirer(ancien);
    AJeton = TirerJeton();
  } else if (AJeton == kAucunJetonLoginBBEE) {
    AJeton = TirerJeton();
  } else if (ChercherNumero(AJeton, AIdInterlocuteur) != 0) {
    // The existing record keeps its address, key and last-use tick; the arguments of this call are
    // dropped.
    return;
  }
  // Checked after the early return and after the old token's withdrawal, so neither keeping nor
  // renewing a token pushes out someone else's needlessly. At 10000 records the limit INT64_MAX
  // lets the oldest one qualify and the count of 1 stops there, leaving 9999 before the addition.
  if (FJetons->GetNbArticles() >= static_cast<int32_t>(kNombreMaxJetonsLoginBBEE)) {
    for (const uint32_t numero : FJetons->NumerosUtilisesAvant(INT64_MAX, 1)) Retirer(numero);
  }
  TypeUtilisateurBEELogue utilisateur;
  utilisateur.IdInterlocuteurLogin = AIdInterlocuteur;
  utilisateur.JetonLogin = AJeton;
  utilisateur.InfosUtilisateur.AdresseExpediteur = AAdresse.Dupliquer();
  utilisateur.InfosUtilisateur.CleRecuperation = ACleRecuperation.Dupliquer();
  utilisateur.InfosUtilisateur.DateLogin = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
  // Expiry depends on this tick alone; DateLogin comes from the UTC clock and is only information.
  utilisateur.DernierUsageMs = Maintenant();
  const bool surveiller = AInterlocuteur && FGestionDeconnexions;
  if (surveiller) utilisateur.IdInterlocuteurSurveille = AInterlocuteur->GetIdentifiant();
  // The record is in the table before the watch starts, so a disconnection reported from then on
  // finds it.
  static_cast<void>(FJetons->Ajouter(utilisateur));  // no hook refuses it
  if (surveiller)
    FGestionDeconnexions->SurveillerClient(AIdInterlocuteur, AInterlocuteur, kRaisonSurveillanceJetonsLoginBBEE);
}

bool TGestionJetonsLoginBBEE::GetInfosUtilisateur(TypeJetonLoginBBEE AJeton, const TGUID& AIdInterlocuteur,
                                                  TypeInfosUtilisateurConnecteBBEE& AInfos) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Emptied first, so that each refusal below leaves nothing from an earlier call in AInfos.
  AInfos = TypeInfosUtilisateurConnecteBBEE{};
  if (AJeton == kAucunJetonLoginBBEE) return false;
  RetirerExpires();
  const uint32_t numero = ChercherNumero(AJeton, AIdInterlocuteur);
  if (numero == 0) return false;
  // Works on a copy and writes it back through Remplacer so that the usage index can follow the
  // new tick. Changed in place, the record would keep its old position and mislead the walk in
  // NumerosUtilisesAvant.
  TypeUtilisateurBEELogue utilisateur = *FJetons->Contenu(numero);
  utilisateur.DernierUsageMs = Maintenant();
  static_cast<void>(FJetons->Remplacer(numero, utilisateur));  // no hook refuses it
  AInfos.AdresseExpediteur = utilisateur.InfosUtilisateur.AdresseExpediteur.Dupliquer();
  AInfos.CleRecuperation = utilisateur.InfosUtilisateur.CleRecuperation.Dupliquer();
  AInfos.DateLogin = utilisateur.InfosUtilisateur.DateLogin;
  return true;
}

void TGestionJetonsLoginBBEE::RetirerJetonsInterlocuteur(const TGUID& AIdInterlocuteur) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const uint32_t numero : FJetons->NumerosParInterlocuteur(AIdInterlocuteur)) Retirer(numero);
}

void TGestionJetonsLoginBBEE::RetirerTousLesJetons() {
  QL_VERIFIER_SEQUENCE(FSequence);
  FJetons = Creer<TXiUtilisateurBEELogue>();
}

// ---- TAbonneDeconnexions

void TGestionJetonsLoginBBEE::TAbonneDeconnexions::SurSuppressionIdentifiantImageClient(const TGUID& AIdInterlocuteur,
                                                               const IPtr<IInterlocuteur>&) {
  if (FGestion != nullptr) FGestion->RetirerJetonsInterlocuteur(AIdInterlocuteur);
}

// The identifier is not looked at: whichever server image is named, the whole table is emptied.
void TGestionJetonsLoginBBEE::TAbonneDeconnexions::SurSuppressionIdentifiantImageServeur(const TGUID&) {
  if (FGestion != nullptr) FGestion->RetirerTousLesJetons();
}

}  // namespace ql
