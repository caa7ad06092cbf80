/*
 * Answers questions about one user of the user base, identified by a fixed Ident, by turning that
 * Ident into the user's current record number and reading the base's tables with it. The base is
 * asked of the manager on each call, and the number found is cached until the base changes, the
 * caches are reset or the number passes to another user. An unknown user or an absent base gives
 * zero, empty or false answers. The derived class adds a data server number, obtained from an
 * accessor and cached in the same way. Outside holders get a separate forwarding object, which is
 * cut off when its target is destroyed.
 */
#include "controller/logins/QuiUTI.h"

#include <utility>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// What TQuiUTI hands out as IQuiUtilisateurUTI: it forwards to the
// who-object until the who-object goes, then answers as for a user the base
// does not hold.
class TRenvoiQuiUTI : public TImplemente<TObjetInterfacable, IQuiUtilisateurUTI> {
  QL_CLASSE(TRenvoiQuiUTI, TObjetInterfacable)

 public:
  explicit TRenvoiQuiUTI(TQuiUTI* AQui) : TImplemente(true), FQui(AQui) {}

  uint32_t GetNumero() override { return FQui != nullptr ? FQui->GetNumeroUtilisateur() : 0; }
  uint32_t GetIdent() override { return FQui != nullptr ? FQui->GetIdentUtilisateur() : 0; }
  String GetIdentifiantCAS() override { return FQui != nullptr ? FQui->GetIdentifiantCAS() : String(); }
  // After this call the getters stop reaching the who-object and give 0 or an empty string.
  void Couper() { FQui = nullptr; }

 private:
  // Not owned: the forwarder is reference-counted and may outlive its target, so the target's
  // destructor has to clear this pointer.
  TQuiUTI* FQui;
};

// ---- TQuiUTI

TQuiUTI::TQuiUTI(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur)
    : FGestion(std::move(AGestion)), FIdentUtilisateur(static_cast<uint32_t>(AIdentUtilisateur)) {}

TQuiUTI::~TQuiUTI() {
  // There is a forwarder only if GetInterfacesQui was called; a holder may still keep it after
  // this object is gone.
  if (FRenvoi) FRenvoi->Couper();
}

uint32_t TQuiUTI::GetIdentUtilisateur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FIdentUtilisateur;
}

void TQuiUTI::ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TQui::ReinitialiserCaches(AEmetteur, ABase, ABaseStockee);
  // With no base kept, the next GetBase takes the manager's base as a new one and the number is
  // searched again.
  FBase = nullptr;
  FNumero = 0;
}

TBaseXiUTI* TQuiUTI::GetBase() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The manager is asked each time: a base it has let go may already be
  // freed, so a kept one is only used while it is still the manager's.
  TBaseXiUTI* base = FGestion ? FGestion->GetBase() : nullptr;
  // A record number has meaning only within the base it was found in, so the two are replaced
  // together, also when the manager no longer has a base.
  if (base != FBase) {
    FBase = base;
    FNumero = 0;
  }
  return FBase;
}

uint32_t TQuiUTI::GetNumeroUtilisateur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXiUTI* base = GetBase();
  if (base == nullptr || FIdentUtilisateur == 0) return 0;
  const TXiUtilisateur* utilisateurs = base->GetTable<TXiUtilisateur>();
  // A deleted user keeps its number until the caches are reset; a number
  // given since to another user is not the user's any more.
  if (FNumero != 0) {
    // With Ident 42 cached as number 7: if record 7 answers 42 or 0, 7 is kept; if it answers 55,
    // 7 is dropped and 42 is searched again below.
    const uint32_t ident = utilisateurs->GetIdent(FNumero);
    if (ident != 0 && ident != FIdentUtilisateur) FNumero = 0;
  }
  // Zero means not found and is never taken as a cached answer, so a user added later is found at
  // a following call.
  if (FNumero == 0) FNumero = utilisateurs->ChercherNumeroParIdent(FIdentUtilisateur);
  return FNumero;
}

String TQuiUTI::GetIdentite(int32_t AForme) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The form is narrowed to eight bits below; without this test 256 would be taken for form 0 and
  // -1 for form 255.
  if (AForme < 0 || AForme > 255) return String();
  const uint32_t numero = GetNumeroUtilisateur();
  if (numero == 0) return String();
  // A non-zero number is returned only when GetBase has given a base, which is why the base is not
  // tested again here and in the getters below.
  return GetBase()->GetTable<TXiUtilisateur>()->GetNomAffiche(numero, static_cast<uint8_t>(AForme));
}

TypeLoginOffusque TQuiUTI::GetLogin() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 ? GetBase()->GetTable<TXiUtilisateur>()->GetLogin(numero) : TypeLoginOffusque(u"");
}

TypeMotDePasseOffusque TQuiUTI::GetEmpreinteMotDePasse() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 ? GetBase()->GetTable<TXiUtilisateur>()->GetEmpreinteMotDePasse(numero)
                     : TypeMotDePasseOffusque(u"");
}

String TQuiUTI::GetEmail() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 ? GetBase()->GetTable<TXiUtilisateur>()->GetEmail(numero) : String();
}

bool TQuiUTI::EstSuperAdministrateur() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 && GetBase()->GetTable<TXiUtilisateur>()->EstSuperAdministrateurParNumero(numero);
}

IPtr<IInterface> TQuiUTI::GetInterfacesQui() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Created at the first request and then shared by later ones; the reference kept here is what
  // lets the destructor cut it off.
  if (!FRenvoi) FRenvoi = Creer<TRenvoiQuiUTI>(this);
  return FRenvoi;
}

String TQuiUTI::GetIdentifiantCAS() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  if (numero == 0) return String();
  const TXiIdSourceIdentifiant* sources = GetBase()->GetTable<TXiIdSourceIdentifiant>();
  // The user's number and the source kind lead to a record number in the sources table, and the
  // identifier is then read from that record; a missing or unreadable record gives an empty
  // string.
  const uint32_t source = sources->ChercherNumero(numero, SI_Cas);
  TypeIdSourceIdentifiant article;
  if (source == 0 || !sources->LireArticle(source, article)) return String();
  return article.Identifiant.GetValeur();
}

bool TQuiUTI::EstAdminBasePotentiel() {
  QL_VERIFIER_SEQUENCE(FSequence);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 && GetBase()->GetTable<TXiUtilisateur>()->EstAdminBasePotentiel(numero);
}

bool TQuiUTI::EstAdministrateurServeurDonneesCourant() {
  QL_VERIFIER_SEQUENCE(FSequence);
  TBaseXiUTI* base = GetBase();
  if (base == nullptr) return false;
  const TXiServeurDonnees* serveurs = base->GetTable<TXiServeurDonnees>();
  // The single server's number makes sense only in single-server mode. The test comes before the
  // user is looked up, so outside that mode even an unknown user raises, whereas an absent base
  // has already answered false.
  if (!serveurs->ModeMonoServeur()) throw Exception(ChargerChaineRessource(QuiUTI_RS_TestNonPertinent));
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 && base->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(
                            numero, serveurs->NumeroServeurDonneesUnique());
}

// ---- TQuiUTIBaseProduit

TQuiUTIBaseProduit::TQuiUTIBaseProduit(IPtr<IGestionBaseUtilisateurs> AGestion, int32_t AIdentUtilisateur,
                                       IPtr<IAccesseurBaseProduit> AAccesseur)
    : TQuiUTI(std::move(AGestion), AIdentUtilisateur), FAccesseur(std::move(AAccesseur)) {}

void TQuiUTIBaseProduit::ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) {
  TQuiUTI::ReinitialiserCaches(AEmetteur, ABase, ABaseStockee);
  // The server number was obtained under the old caches too, so it is asked again at the next
  // check.
  FNumeroServeurDonnees = 0;
}

bool TQuiUTIBaseProduit::EstAdministrateurServeurDonneesProduit() {
  TBaseXiUTI* base = GetBase();
  if (base == nullptr) return false;
  // Zero stands for not yet known: the accessor is asked again at each call until it gives a
  // number, and without an accessor the answer stays false.
  if (FNumeroServeurDonnees == 0 && FAccesseur) FNumeroServeurDonnees = FAccesseur->GetNumeroServeurDonnees(true);
  const uint32_t numero = GetNumeroUtilisateur();
  return numero != 0 && FNumeroServeurDonnees != 0 &&
         base->GetTable<TXiAffectationUtilisateur>()->EstAdministrateurServeurDonnees(numero, FNumeroServeurDonnees);
}

bool EstQuiUTIBaseProduit(TQui* AQui, TQuiUTIBaseProduit*& AQuiBaseProduit) {
  AQuiBaseProduit = nullptr;
  // The class test comes before the static cast, which checks nothing itself; descendants of the
  // class are accepted, and on refusal the output stays null.
  if (AQui == nullptr || !AQui->ClassType()->InheritsFrom(TQuiUTIBaseProduit::ClassInfo())) return false;
  AQuiBaseProduit = static_cast<TQuiUTIBaseProduit*>(AQui);
  return true;
}

}  // namespace ql
