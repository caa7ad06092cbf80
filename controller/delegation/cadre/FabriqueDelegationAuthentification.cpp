/*
 * Keeps five process-wide tables indexed by protocol behind one mutex, and creates objects by
 * looking up an entry and calling it. The public methods choose a table; two helper templates
 * check the protocol, take the lock and touch a single slot. A lookup hands back a counted copy,
 * so the entry found stays alive while it runs outside the lock, even if it is replaced meanwhile.
 * A stored element is read twice: a generic object finds its protocol, then the object made for
 * that protocol is decorated and reads the same element.
 */
#include "controller/delegation/cadre/FabriqueDelegationAuthentification.h"

#include <array>
#include <mutex>

#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "security/delegation/DecorationsParametresDelegation.h"

namespace ql {

namespace {

// The size rests on daSAML having the highest ordinal: with ordinal n there are n + 1 slots, 0 to
// n. A protocol added after it would be refused by ProtocoleDeFabrique until this bound moves.
constexpr size_t kNombreProtocolesDelegation = static_cast<size_t>(daSAML) + 1;

template <class I>
using TTableParProtocole = std::array<IPtr<I>, kNombreProtocolesDelegation>;

// One mutex guards all the tables, so it must be held for any access to a slot. Taking a reference
// to a table needs no lock, since the arrays never move.
struct TTablesFabriqueDelegation {
  std::mutex Verrou;
  TTableParProtocole<IInstanciateurDelegationAuthentification> Delegations;
  TTableParProtocole<IInstanciateurParametresDelegationAuthentification> Parametres;
  TTableParProtocole<IInstanciateurClientAuthentification> ClientsLourds;
  TTableParProtocole<IInstanciateurClientAuthentification> ClientsLegers;
  TTableParProtocole<IAccesseurEspacesModesDeLogin> Accesseurs;
};

// The tables are built at the first call, which C++ makes safe between threads, so an entry can be
// registered whatever the initialisation order of other static objects.
TTablesFabriqueDelegation& TablesFabriqueDelegation() {
  static TTablesFabriqueDelegation tables;
  return tables;
}

// A negative ordinal such as -1 would become a huge size_t, so the single comparison rejects
// values at both ends before they index an array.
bool ProtocoleDeFabrique(TypeDelegationAuthentification ADelegation) {
  return static_cast<size_t>(ADelegation) < kNombreProtocolesDelegation;
}

// The entry is moved out under the lock and released after it.
template <class I>
void PlacerDansFabrique(TTableParProtocole<I>& ATable, TypeDelegationAuthentification ADelegation, IPtr<I> AValeur) {
  if (!ProtocoleDeFabrique(ADelegation)) return;
  {
    const std::lock_guard<std::mutex> verrou(TablesFabriqueDelegation().Verrou);
    // After the swap AValeur holds the former entry, which is destroyed once the block has
    // released the lock. A destructor that called the factory under the lock would try to take
    // this non-recursive mutex twice. A nil AValeur empties the slot.
    std::swap(ATable[ADelegation], AValeur);
  }
}

template <class I>
IPtr<I> LireDansFabrique(TTableParProtocole<I>& ATable, TypeDelegationAuthentification ADelegation) {
  if (!ProtocoleDeFabrique(ADelegation)) return nullptr;
  const std::lock_guard<std::mutex> verrou(TablesFabriqueDelegation().Verrou);
  // The returned copy is made before the guard is destroyed, so its reference is counted while no
  // other thread can replace the slot.
  return ATable[ADelegation];
}

}  // namespace

void TFabriqueDelegationAuthentification::AjouterInstanciateurDelegation(
    TypeDelegationAuthentification ADelegation, IPtr<IInstanciateurDelegationAuthentification> ACreateur) {
  PlacerDansFabrique(TablesFabriqueDelegation().Delegations, ADelegation, std::move(ACreateur));
}

void TFabriqueDelegationAuthentification::AjouterInstanciateurParametres(
    TypeDelegationAuthentification ADelegation, IPtr<IInstanciateurParametresDelegationAuthentification> ACreateur) {
  PlacerDansFabrique(TablesFabriqueDelegation().Parametres, ADelegation, std::move(ACreateur));
}

void TFabriqueDelegationAuthentification::AjouterInstanciateurClient(
    TypeDelegationAuthentification ADelegation, TypeDelegationClient ADelegationClient,
    IPtr<IInstanciateurClientAuthentification> ACreateur) {
  TTablesFabriqueDelegation& tables = TablesFabriqueDelegation();
  // Any kind other than dcLourd goes to the light table; GetInstanciateurClient makes the same
  // choice, and the two must stay in step.
  PlacerDansFabrique(ADelegationClient == dcLourd ? tables.ClientsLourds : tables.ClientsLegers, ADelegation,
                     std::move(ACreateur));
}

void TFabriqueDelegationAuthentification::AjouterEspacesModesDeLoginSupportes(
    TypeDelegationAuthentification ADelegation, IPtr<IAccesseurEspacesModesDeLogin> AAccesseurEspacesModesDeLogin) {
  PlacerDansFabrique(TablesFabriqueDelegation().Accesseurs, ADelegation, std::move(AAccesseurEspacesModesDeLogin));
}

TypeOrdinauxEspaces TFabriqueDelegationAuthentification::GetEspacesSupportes(
    TypeDelegationAuthentification ADelegation) {
  const IPtr<IAccesseurEspacesModesDeLogin> accesseur =
      LireDansFabrique(TablesFabriqueDelegation().Accesseurs, ADelegation);
  // The accessor is called after the lock has been released, on the local reference.
  return accesseur ? accesseur->GetEspaces() : TypeOrdinauxEspaces();
}

TypeModesDeLogin TFabriqueDelegationAuthentification::GetModesDeLoginSupportes(
    TypeDelegationAuthentification ADelegation) {
  const IPtr<IAccesseurEspacesModesDeLogin> accesseur =
      LireDansFabrique(TablesFabriqueDelegation().Accesseurs, ADelegation);
  return accesseur ? accesseur->GetModesDeLogin() : TypeModesDeLogin();
}

IPtr<IInstanciateurDelegationAuthentification> TFabriqueDelegationAuthentification::GetInstanciateurDelegation(
    TypeDelegationAuthentification ADelegation) {
  return LireDansFabrique(TablesFabriqueDelegation().Delegations, ADelegation);
}

IPtr<IInstanciateurParametresDelegationAuthentification>
TFabriqueDelegationAuthentification::GetInstanciateurParametres(TypeDelegationAuthentification ADelegation) {
  return LireDansFabrique(TablesFabriqueDelegation().Parametres, ADelegation);
}

IPtr<IInstanciateurClientAuthentification> TFabriqueDelegationAuthentification::GetInstanciateurClient(
    TypeDelegationAuthentification ADelegation, TypeDelegationClient ADelegationClient) {
  TTablesFabriqueDelegation& tables = TablesFabriqueDelegation();
  return LireDansFabrique(ADelegationClient == dcLourd ? tables.ClientsLourds : tables.ClientsLegers, ADelegation);
}

IPtr<IParametresDelegationAuthentification> TFabriqueDelegationAuthentification::InstancierParametres(
    TypeDelegationAuthentification ADelegation, const TGUID& AIdParametres, StringView ANom,
    const TGUID& AIdSourceIdentifiant) {
  const IPtr<IInstanciateurParametresDelegationAuthentification> instanciateur = GetInstanciateurParametres(ADelegation);
  // Nil therefore has two causes: no entry for the protocol, or an instantiator that itself
  // answered nil.
  return instanciateur ? instanciateur->Instancier(AIdParametres, ANom, AIdSourceIdentifiant) : nullptr;
}

IPtr<IDelegationAuthentification> TFabriqueDelegationAuthentification::InstancierDelegation(
    TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    const IPtr<IParametresCommunDelegationAuthentification>& AParametresCommuns) {
  // AParametres is dereferenced without a test, so the caller must pass a configuration.
  const IPtr<IInstanciateurDelegationAuthentification> instanciateur =
      GetInstanciateurDelegation(AParametres->GetProtocole());
  return instanciateur ? instanciateur->Instancier(ADelegationClient, AParametres, AParametresCommuns) : nullptr;
}

TObjetPossede<TClientAuthentification> TFabriqueDelegationAuthentification::InstancierClient(
    TypeDelegationClient ADelegationClient, const IPtr<IParametresDelegationAuthentification>& AParametres,
    IPtr<ICustomJournal> AJournal) {
  const IPtr<IInstanciateurClientAuthentification> instanciateur =
      GetInstanciateurClient(AParametres->GetProtocole(), ADelegationClient);
  if (!instanciateur) return nullptr;
  return instanciateur->Instancier(Interroger<IParametresASDelegation>(AParametres), std::move(AJournal));
}

IPtr<IParametresDelegationAuthentification> TFabriqueDelegationAuthentification::LireParametres(
    const platform::TNoeudXml& ANoeudPere, int32_t AVersion, const IPtr<IGenreEspaceAdaptateur>& AGenreEspaceAdaptateur,
    const IPtr<ICertificat>& ACertificat, bool& AEcrire) {
  IPtr<IParametresDelegationAuthentification> parametres;
  {
    // The class to create depends on the protocol stored in the element, so a base object reads it
    // first. The block frees that object as soon as its four values have served.
    const auto temporaire = Creer<TParametresDelegationAuthentification>(AGenreEspaceAdaptateur);
    static_cast<void>(temporaire->LireXML(ANoeudPere, AVersion));  // the base never asks for a rewrite
    parametres = InstancierParametres(temporaire->GetProtocole(), temporaire->GetIdParametres(), temporaire->GetNom(),
                                      temporaire->GetIdSourceIdentifiant());
  }
  // AEcrire is left as it was when the element is ignored.
  if (!parametres) return nullptr;
  // Decorations are attached before the LireXML below so that they are present while the
  // configuration reads the element; one added afterwards would miss that reading.
  if (ACertificat)
    parametres->AjouterDecoration(IDecorationParametresAvecCertificat::IID,
                                  Creer<TDecorationParametresAvecCertificat>(ACertificat));
  if (TDecorationParametresAvecUrlDeService::EstPresent(ANoeudPere))
    parametres->AjouterDecoration(IDecorationParametresAvecUrlDeService::IID,
                                  Creer<TDecorationParametresAvecUrlDeService>());
  // The flag is only ever raised, so one variable can serve a series of elements: if the first
  // answers true and the second false, it stays true.
  if (parametres->LireXML(ANoeudPere, AVersion)) AEcrire = true;
  return parametres;
}

void TFabriqueDelegationAuthentification::Nettoyer() {
  JournalAppels().Noter("Nettoyer");
  // Declared outside the locked block so that the old entries, swapped into it, are destroyed
  // after the lock is released. Its own mutex is never used.
  TTablesFabriqueDelegation videes;
  TTablesFabriqueDelegation& tables = TablesFabriqueDelegation();
  {
    const std::lock_guard<std::mutex> verrou(tables.Verrou);
    // The tables are exchanged one by one because a std::mutex cannot be swapped with the rest of
    // the structure. Entries that callers already fetched live on through their own references.
    std::swap(tables.Delegations, videes.Delegations);
    std::swap(tables.Parametres, videes.Parametres);
    std::swap(tables.ClientsLourds, videes.ClientsLourds);
    std::swap(tables.ClientsLegers, videes.ClientsLegers);
    std::swap(tables.Accesseurs, videes.Accesseurs);
  }
}

TJournalAppels& TFabriqueDelegationAuthentification::JournalAppels() {
  static TJournalAppels journal("FabriqueDelegation");
  return journal;
}

}  // namespace ql
