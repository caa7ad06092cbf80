/*
 * Turns the description of a callable service, a tree of methods, parameters and nested
 * sub-parameters, into what a call needs and into bytes. CalculerPile fixes passing modes and
 * frame offsets from the a-priori modes and the sizes, then ConstruirePlanAppel copies them into a
 * plan that a call can follow without going through the descriptions. Setters on a parameter move
 * a generation counter on, and PlanAppelVerifie uses it to tell whether the kept plan still
 * stands. Descriptions travel in a full form, two V1 forms and a trace form that is written but
 * not read back. Reading is bounded by thread-local budgets that nested readings on the same
 * stream share. After its parameters are read or changed in shape, a method needs CalculerPile
 * before its offsets and plan mean anything.
 */
#include "framework/invocation/services/SerialisationGenerique.h"

#include <cstring>
#include <typeinfo>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTickCountRel.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Which of its forms a description writes for a format.
enum class TypeForme { Tout, V1, V1SousParametre, Trace };

// The order of the tests decides: a format that is both a sub-parameter format and a V1 format is
// taken as V1SousParametre. A nil or unrelated format fails the three casts and gets the full
// form.
TypeForme FormeDe(TypeClasseFormatSerialisation AFormat) {
  if (dynamic_cast<const TFSPourTrace*>(AFormat) != nullptr) return TypeForme::Trace;
  if (dynamic_cast<const TFSSerialisationGeneriqueV1SousParametre*>(AFormat) != nullptr)
    return TypeForme::V1SousParametre;
  if (dynamic_cast<const TFSSerialisationGeneriqueV1*>(AFormat) != nullptr) return TypeForme::V1;
  return TypeForme::Tout;
}

// A nil object writes nothing, so the section opened around this call stays empty in the trace.
void EcrireTraceObjet(IFormatter& AFormateur, const IPtr<IInterface>& AObjet) {
  if (AObjet) TFSPourTrace::Classe()->Serialiser(AObjet, AFormateur);
}

void EcrireTraceModes(IFormatter& AFormateur, StringView ANom, TypeModesParametre AModes) {
  // Writes one "Mode" section per mode present, in the fixed order of the list below; a set
  // without modes gives an empty section.
  EcrireSection(AFormateur, ANom, [&] {
    for (TypeModeParametre mode : {mpEntrant, mpSortant, mpParReference, mpRegles32En64})
      if (AModes.Contient(mode))
        EcrireSection(AFormateur, u"Mode", [&] {
          AFormateur.GetMethodesParametrees()->Ecrire(&mode, 0, TypeInfo<TypeModeParametre>());
        });
  });
}

// The sub-parameters of a description's serializer (none without one).
std::vector<TInfoParametreServiceInvocable*> SousParametresDe(const TInfoParametreServiceInvocable* AParametre) {
  // The pointers returned are borrowed: the description and its serializer must stay alive while
  // they are used.
  IPtr<ISerialisateurAvecSousParametres> avecSousParametres;
  if (AParametre == nullptr || !Supports<ISerialisateurAvecSousParametres>(AParametre->Serialisateur, avecSousParametres))
    return {};
  return avecSousParametres->GetSousParametres();
}

// Path resolution over any list of descriptions (a method's parameters or a
// serializer's sub-parameters).
void ResoudreChemin(const std::vector<TInfoParametreServiceInvocable*>& AParametres, StringView AChemin,
                    std::vector<int32_t>& APositions) {
  // The first "." not followed by "@" splits the path: "Elements.@Indice" is one name.
  size_t point = StringView::npos;
  // "Client.Adresse.Ville" is cut at its first dot into "Client" and "Adresse.Ville", and the
  // recursion cuts the rest. A dot at the very end also splits, leaving an empty name to look up
  // at the next level.
  for (size_t i = 0; i < AChemin.size(); ++i)
    if (AChemin[i] == u'.' && (i + 1 >= AChemin.size() || AChemin[i + 1] != u'@')) {
      point = i;
      break;
    }
  // Without a split point, npos makes this the whole path.
  const StringView tete = AChemin.substr(0, point);
  int32_t position = -1;
  // When two descriptions bear the same name, the first one wins.
  for (size_t i = 0; i < AParametres.size(); ++i)
    if (MemeTexte(AParametres[i]->Nom, tete)) {
      position = static_cast<int32_t>(i);
      break;
    }
  // An unknown name is recorded as -1 and ends the search, so the list keeps the positions found
  // before it. CheminComplet looks for that mark.
  APositions.push_back(position);
  if (position < 0 || point == StringView::npos) return;
  const TInfoParametreServiceInvocable* trouve = AParametres[static_cast<size_t>(position)];
  IPtr<ISerialisateurAvecSousParametres> avecSousParametres;
  if (Supports<ISerialisateurAvecSousParametres>(trouve->Serialisateur, avecSousParametres))
    ResoudreChemin(avecSousParametres->GetSousParametres(), AChemin.substr(point + 1), APositions);
}

// An empty path counts as incomplete, so callers may take the first position without a further
// test.
bool CheminComplet(const std::vector<int32_t>& AChemin) {
  if (AChemin.empty()) return false;
  for (int32_t position : AChemin)
    if (position < 0) return false;
  return true;
}

// Shared by the declarations that take a path as text, so that an unknown name is reported with
// the whole path the caller gave.
[[noreturn]] void LeverCheminInconnu(StringView AChemin) {
  throw EArgumentException(
      Format(SerialisationGenerique_RS_CheminParametreInconnu_S, String(AChemin)));
}

// The elements of one service's description read from a stream (its
// methods, parameters and record fields, recursively, and the descriptions
// nested in it) share one budget: each element costs far more memory than
// its bytes on the wire, so their number is bounded as a whole, and each is
// created only when its bytes come to be read. A description read while no
// other one is being read from the same stream opens a budget of its own (a
// list of proxies holds many); the message being read, when its reader
// opened a TPorteeLectureMessage, bounds them all together.
struct TBudgetLecture {
  // Identifies the stream by the formatter's address; it is compared, not called.
  const IFormatter* Formateur;
  // Elements still allowed. It drops below zero at the element that is refused.
  int32_t Restant;
};
// Points into a scope object on this thread's stack, or is nil when nothing is being read. Being
// per thread, it lets readings on several threads count apart without a lock.
thread_local TBudgetLecture* BudgetCourant = nullptr;
thread_local TPorteeLectureMessage::TBudget* BudgetMessageCourant = nullptr;

// Running out of budget raises the stream-reading error, so a caller handles an oversized
// description as it does unreadable data.
[[noreturn]] void LeverBudgetEpuise() {
  throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

// One more element of a description read from AFormateur against the
// message's budget, when one is open for that stream.
void ConsommerBudgetMessage(const IFormatter& AFormateur) {
  // The order of the conditions matters: the counter goes down only once the stream is known to
  // match. With Restant at 1, the next element brings it to 0 and passes, and the one after brings
  // it to -1 and raises.
  if (BudgetMessageCourant != nullptr && BudgetMessageCourant->Formateur == &AFormateur &&
      --BudgetMessageCourant->Restant < 0)
    LeverBudgetEpuise();
}

// Opens the budget of a reading on AFormateur unless one is open for it
// already; the nested readings on the same stream draw from the outermost.
class TPorteeBudgetLecture {
 public:
  // Compares with the innermost open budget alone. A reading on stream A, inside one on B, inside
  // one on A, therefore opens a new budget rather than going back to the first.
  explicit TPorteeBudgetLecture(const IFormatter& AFormateur) : FPrecedent(BudgetCourant) {
    if (FPrecedent == nullptr || FPrecedent->Formateur != &AFormateur) {
      FBudget = {&AFormateur, kNombreMaxElementsDescriptionLue};
      BudgetCourant = &FBudget;
    }
  }
  // Runs on an exception too, so a failed reading leaves no pointer to a dead budget behind.
  // Scopes must close in the reverse order of their opening; when this one installed nothing, the
  // assignment changes nothing.
  ~TPorteeBudgetLecture() { BudgetCourant = FPrecedent; }
  TPorteeBudgetLecture(const TPorteeBudgetLecture&) = delete;
  TPorteeBudgetLecture& operator=(const TPorteeBudgetLecture&) = delete;

  // One more element: refused, as unreadable data, past the description's
  // budget or the message's.
  void Consommer() {
    // Charges the budget in force, which is an outer scope's when this one joined it, and not
    // necessarily FBudget. The description's own limit is tested before the message's.
    if (--BudgetCourant->Restant < 0) LeverBudgetEpuise();
    ConsommerBudgetMessage(*BudgetCourant->Formateur);
  }

 private:
  TBudgetLecture* FPrecedent;
  // Stays unused when the scope joins an outer budget. Otherwise BudgetCourant holds its address,
  // which is why the scope can't be copied.
  TBudgetLecture FBudget{};
};

// Reads a count, then the elements into AElements, each created only when its
// bytes come to be read and charged to the description's budget.
template <class T>
void LireElementsDescription(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                             std::vector<IPtr<T>>& AElements) {
  // Opened before the count is read, so that the nested lists reached through Deserialiser find
  // this budget and draw on it. A service with 2 methods of 3 plain parameters costs 2 + 6 = 8
  // elements, counted in one place.
  TPorteeBudgetLecture budget(AFormateur);
  // The count comes from the stream and is not used to reserve memory: a huge one costs nothing
  // until the loop runs, and the budget stops the loop.
  const int32_t nombre = LireNombreElements(AFormateur);
  // Reached once the count has been read, so a failure on the count leaves the former elements in
  // place.
  AElements.clear();
  for (int32_t i = 0; i < nombre; ++i) {
    // Charged before the element is created, so the refused one is not allocated.
    budget.Consommer();
    // The list owns the element before its content is read. If that reading raises, the list is
    // left with a partly read last element, and the caller should drop the description.
    AElements.push_back(Creer<T>(true));
    AFormat->Deserialiser(IPtr<IInterface>(AElements.back()), AFormateur);
  }
}

// The operations of a plan's step through its serializer's virtual calls.
struct TOperationsEtapeVirtuelles {
  // These are static functions taking the step as their first argument, so that they and the
  // direct ones below fit the same function pointers. They need a step whose serializer is not
  // nil.
  static void Ecrire(const TEtapeParametreAppel& AEtape, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
    AEtape.Serialisateur->Ecrire(AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  static void Lire(const TEtapeParametreAppel& AEtape, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                   TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
    AEtape.Serialisateur->Lire(AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  static void Copier(const TEtapeParametreAppel& AEtape, const void* ASource, void* ADestination, bool ALiberer) {
    AEtape.Serialisateur->CopierValeur(ASource, ADestination, ALiberer);
  }
  static void Liberer(const TEtapeParametreAppel& AEtape, void* AAdresse, bool ALiberer) {
    AEtape.Serialisateur->LibererValeur(AAdresse, ALiberer);
  }
};

// The same operations called directly on a serializer of exactly the class
// S: no virtual call, nor the adjustment through the virtual base.
template <class S>
struct TOperationsEtapeDirectes {
  // The cast back from void is valid because AffecterOperationsDirectes stored the address of an
  // S, not that of its interface; the two can differ with a virtual base.
  static S& SerialisateurDe(const TEtapeParametreAppel& AEtape) {
    return *static_cast<S*>(const_cast<void*>(AEtape.Concret));
  }
  static void Ecrire(const TEtapeParametreAppel& AEtape, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
    SerialisateurDe(AEtape).S::Ecrire(AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  static void Lire(const TEtapeParametreAppel& AEtape, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                   TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
    SerialisateurDe(AEtape).S::Lire(AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  static void Copier(const TEtapeParametreAppel& AEtape, const void* ASource, void* ADestination, bool ALiberer) {
    SerialisateurDe(AEtape).S::CopierValeur(ASource, ADestination, ALiberer);
  }
  static void Liberer(const TEtapeParametreAppel& AEtape, void* AAdresse, bool ALiberer) {
    SerialisateurDe(AEtape).S::LibererValeur(AAdresse, ALiberer);
  }
};

// Sets the four pointers together, so that a step doesn't write through one family of operations
// and release through the other.
template <class TOperations>
void AffecterOperationsEtape(TEtapeParametreAppel& AEtape) {
  AEtape.FonctionEcrire = &TOperations::Ecrire;
  AEtape.FonctionLire = &TOperations::Lire;
  AEtape.FonctionCopier = &TOperations::Copier;
  AEtape.FonctionLiberer = &TOperations::Liberer;
}

// Direct operations when the serializer is exactly S; true then.
template <class S>
bool AffecterOperationsDirectes(TEtapeParametreAppel& AEtape) {
  // An exact match is required: the direct operations name S in their calls and would skip what a
  // derived class overrides. A derived serializer therefore stays on the virtual operations.
  if (typeid(*AEtape.Serialisateur) != typeid(S)) return false;
  // A dynamic_cast is needed here because a static_cast can't go down from a virtual base.
  AEtape.Concret = dynamic_cast<S*>(AEtape.Serialisateur);
  AffecterOperationsEtape<TOperationsEtapeDirectes<S>>(AEtape);
  return true;
}

// The serializers whose emptied value (LibererValeur) is the value a new
// container starts with, and whose containers hold nothing else: their
// containers serve the next call of the method.
template <class... S>
void ChoisirOperationsEtape(TEtapeParametreAppel& AEtape) {
  // Set first as the fallback, which remains when the serializer is of none of the classes listed.
  AffecterOperationsEtape<TOperationsEtapeVirtuelles>(AEtape);
  AEtape.ConteneurReutilisable = false;
  // A description may lack a serializer, and typeid on a nil pointer's target would raise. Such a
  // step is not reusable.
  if (AEtape.Serialisateur == nullptr) return;
  // The fold stops at the first class that matches, and its result doubles as the reuse flag: a
  // step with direct operations is a step whose container may be kept.
  AEtape.ConteneurReutilisable = (AffecterOperationsDirectes<S>(AEtape) || ...);
}

// The conversion in place of a raw value's serializer that has one; nil for
// the others.
TConversionRawEnPlace* ConversionRawEnPlace(ISerialisateurParametre& ASerialisateur) {
  // The first cast limits the search to raw serializers. The second goes sideways to the
  // conversion interface, which some classes derived from the raw one may also implement.
  if (dynamic_cast<TSerialisateurParametreRaw*>(&ASerialisateur) == nullptr) return nullptr;
  return dynamic_cast<TConversionRawEnPlace*>(&ASerialisateur);
}

// The direct form of a plan (TPlanAppel::Direct), when every step has one:
// a raw value passed by value (unless it comes back other than as the result
// in the register) or by address, a text passed by address, an input array
// of bytes, a raw value converted in place passed by value as an input.
// Places are 16-byte aligned.
void ChoisirFormeDirecte(TPlanAppel& APlan) {
  using TypeDirect = TEtapeParametreAppel::TypeDirect;
  // Cleared before the steps are examined, so that each early return below leaves the plan without
  // a direct form. Steps already visited keep what was set on them, so their direct fields count
  // only when APlan.Direct is true.
  APlan.Direct = false;
  APlan.TailleValeursDirectes = 0;
  APlan.PlacesTextes.clear();
  APlan.PlacesTextesSortants.clear();
  APlan.PlacesTableauxOctets.clear();
  int32_t taille = 0;
  for (size_t i = 0; i < APlan.Etapes.size(); ++i) {
    TEtapeParametreAppel& etape = APlan.Etapes[i];
    // Without a serializer the kind of value is unknown, so the method as a whole has no direct
    // form.
    if (etape.Serialisateur == nullptr) return;
    const bool parReference = etape.Modes.Contient(mpParReference);
    // The result is parameter 0 by convention, hence the test on the first step alone.
    const bool resultatDansRegistre = i == 0 && APlan.ResultatDansRegistre;
    int32_t tailleValeur;
    if (typeid(*etape.Serialisateur) == typeid(TSerialisateurParametreRaw)) {
      // An output held by value outside the result register has no address to bring it back
      // through, so this form can't carry it.
      if (!parReference && etape.Sortant() && !resultatDansRegistre) return;
      etape.Direct = TypeDirect::Octets;
      tailleValeur = etape.Parametre->Taille();
      // A plain input by value takes no place in the value area. The raw values that do are those
      // passed by address and the result returned in the register.
      if (!parReference && !etape.Sortant()) continue;
    } else if (typeid(*etape.Serialisateur) == typeid(TSerialisateurParametreString)) {
      // A text by value is left to the ordinary path.
      if (!parReference) return;
      etape.Direct = TypeDirect::Texte;
      tailleValeur = static_cast<int32_t>(sizeof(String));
    } else if (TConversionRawEnPlace* conversion = ConversionRawEnPlace(*etape.Serialisateur)) {
      // Written from its slot in the frame, read into the served frame's.
      if (parReference || etape.Sortant()) return;
      // Like the plain raw input, this one uses its slot in the frame, so it skips the offset
      // computation below.
      etape.Direct = TypeDirect::Converti;
      etape.Concret = conversion;
      continue;
    } else if (TableauOctetsSimples(*etape.Serialisateur)) {
      // An input, by value or by address: its block, read into a place, is
      // the served call's to drop.
      if (etape.Sortant()) return;
      etape.Direct = TypeDirect::TableauOctets;
      // Concret is an untyped pointer whose real type here is the array serializer; whoever reads
      // it must cast to that same type.
      etape.Concret = TranstyperMemorise<TSerialisateurParametreTableauDynamique>(etape.Serialisateur);
      tailleValeur = static_cast<int32_t>(sizeof(void*));
    } else {
      return;
    }
    // The size is compared with the room left instead of being added to the total, so a very large
    // size can't overflow the sum. A negative size is refused as well.
    if (tailleValeur < 0 || tailleValeur > TPlanAppel::kTailleMaxValeursDirectes - taille) return;
    // With sizes 4, 24 and 8, the places start at 0, 16 and 48 and the total comes to 64, since
    // each size is rounded up to a multiple of 16.
    etape.DecalageDirect = taille;
    if (etape.Direct == TypeDirect::Texte) {
      // Places that hold a text are listed apart, because a String needs construction and release
      // where raw bytes don't. The outgoing ones form a second list, a subset of the first.
      APlan.PlacesTextes.push_back(taille);
      if (etape.Sortant()) APlan.PlacesTextesSortants.push_back(taille);
    }
    if (etape.Direct == TypeDirect::TableauOctets) APlan.PlacesTableauxOctets.push_back(taille);
    taille += (tailleValeur + 15) / 16 * 16;
  }
  // Reached when no step was refused, which includes a method without parameters: its plan is
  // direct with a total size of 0.
  APlan.Direct = true;
  APlan.TailleValeursDirectes = taille;
}

// The constant defined with this type runs the constructor during static initialization, which
// declares the meta information of the three description classes without an explicit call.
struct TInitialisationSerialisationGenerique {
  TInitialisationSerialisationGenerique() {
    QL_DECLARER_META_INFO_CLASSE(TInfoParametreServiceInvocable);
    QL_DECLARER_META_INFO_CLASSE(TInfoMethodeServiceInvocable);
    QL_DECLARER_META_INFO_CLASSE(TInfoServiceInvocable);
  }
} const InitialisationSerialisationGenerique;

}  // namespace

// True for a dynamic array whose elements are single raw bytes with no bound on their values. The
// classes must match exactly, so an array of a derived raw serializer, such as one with a
// conversion, is refused.
bool TableauOctetsSimples(ISerialisateurParametre& ASerialisateur) {
  if (typeid(ASerialisateur) != typeid(TSerialisateurParametreTableauDynamique)) return false;
  ISerialisateurParametre* elements =
      TranstyperMemorise<TSerialisateurParametreTableauDynamique>(&ASerialisateur)->Elements()->Serialisateur.Get();
  // The element description may come without a serializer; the nil test must precede typeid.
  if (elements == nullptr || typeid(*elements) != typeid(TSerialisateurParametreRaw)) return false;
  auto* octets = TranstyperMemorise<TSerialisateurParametreRaw>(elements);
  return octets->TailleUtile() == 1 && octets->Taille() == 1 && !octets->EstBorne();
}

// Follows the rule of TPorteeBudgetLecture one level up: a second scope on the same stream joins
// the first. The object must close on the thread that opened it, after the scopes opened inside
// it.
TPorteeLectureMessage::TPorteeLectureMessage(const IFormatter& AFormateur) : FPrecedent(BudgetMessageCourant) {
  if (FPrecedent == nullptr || FPrecedent->Formateur != &AFormateur) {
    FBudget = {&AFormateur, kNombreMaxElementsDescriptionsMessage};
    BudgetMessageCourant = &FBudget;
  }
}

TPorteeLectureMessage::~TPorteeLectureMessage() { BudgetMessageCourant = FPrecedent; }

// ---- TypeListeInfoParametresServiceInvocable ----

std::vector<TInfoParametreServiceInvocable*> TypeListeInfoParametresServiceInvocable::EnTableau() const {
  // Copies the pointers without taking references: they hold while the list keeps its parameters,
  // so Vider or a new reading makes the array stale.
  std::vector<TInfoParametreServiceInvocable*> tableau;
  tableau.reserve(Parametres.size());
  for (const auto& parametre : Parametres) tableau.push_back(parametre.Get());
  return tableau;
}

// Answers the position of the first parameter added: on a list of 2, adding 3 answers 2 and the
// new ones are at 2, 3 and 4. Zero or a negative number adds nothing and answers the current
// count.
int32_t TypeListeInfoParametresServiceInvocable::CreerInfoParametres(int32_t ANombreParametres) {
  const int32_t premier = Nombre();
  for (int32_t i = 0; i < ANombreParametres; ++i) Parametres.push_back(Creer<TInfoParametreServiceInvocable>(true));
  return premier;
}

void TypeListeInfoParametresServiceInvocable::Vider() { Parametres.clear(); }

void TypeListeInfoParametresServiceInvocable::Serialiser(IFormatter& AFormateur,
                                                         TypeClasseFormatSerialisation AFormat) const {
  // The count comes before the elements, in the layout LireElementsDescription expects; the two
  // must change together.
  AFormateur.EcrireInteger(Nombre());
  for (const auto& parametre : Parametres) AFormat->Serialiser(IPtr<IInterface>(parametre), AFormateur);
}

void TypeListeInfoParametresServiceInvocable::Deserialiser(IFormatter& AFormateur,
                                                           TypeClasseFormatSerialisation AFormat) {
  LireElementsDescription(AFormateur, AFormat, Parametres);
}

void TypeListeInfoParametresServiceInvocable::SerialiserPourTrace(IFormatter& AFormateur,
                                                                  TypeClasseFormatSerialisation) const {
  for (const auto& parametre : Parametres)
    EcrireSection(AFormateur, u"Parametre", [&] { EcrireTraceObjet(AFormateur, IPtr<IInterface>(parametre)); });
}

// If "Client" is the second parameter and "Nom" its first sub-parameter, "Client.Nom" gives 1, 0,
// while an unknown name under "Client" gives 1, -1. The result should go through CheminComplet
// before it is followed.
std::vector<int32_t> TypeListeInfoParametresServiceInvocable::GetCheminParametre(StringView AStrChemin) const {
  std::vector<int32_t> positions;
  ResoudreChemin(EnTableau(), AStrChemin, positions);
  return positions;
}

// Stops at the first position outside its level, including a -1, and returns what it crossed so
// far. A result shorter than the path tells the caller that the path leads nowhere.
std::vector<TInfoParametreServiceInvocable*> TypeListeInfoParametresServiceInvocable::GetTabInfoParametresTraverses(
    const std::vector<int32_t>& AChemin) const {
  std::vector<TInfoParametreServiceInvocable*> traverses;
  std::vector<TInfoParametreServiceInvocable*> niveau = EnTableau();
  for (int32_t position : AChemin) {
    if (position < 0 || position >= static_cast<int32_t>(niveau.size())) break;
    traverses.push_back(niveau[static_cast<size_t>(position)]);
    // The next position is read among the sub-parameters of the one just crossed. A parameter
    // without any gives an empty level, which ends the walk if the path goes on.
    niveau = SousParametresDe(traverses.back());
  }
  return traverses;
}

// ---- TypeInfoCouplageParametresServiceInvocable ----

TypeInfoCouplageParametresServiceInvocable TypeInfoCouplageParametresServiceInvocable::Create(
    std::vector<int32_t> ACheminParamUtilisateur, std::vector<int32_t> ACheminParamUtilise) {
  return {std::move(ACheminParamUtilisateur), std::move(ACheminParamUtilise)};
}

// The user's path is written first, then the used one, each with its own length. DeserialiserTout
// relies on that order, as nothing in the stream tells the two apart.
void TypeInfoCouplageParametresServiceInvocable::SerialiserTout(IFormatter& AFormateur) const {
  AFormateur.EcrireTableauIntegers(CheminParamUtilisateur);
  AFormateur.EcrireTableauIntegers(CheminParamUtilise);
}

void TypeInfoCouplageParametresServiceInvocable::DeserialiserTout(IFormatter& AFormateur) {
  CheminParamUtilisateur = AFormateur.LireTableauIntegers();
  CheminParamUtilise = AFormateur.LireTableauIntegers();
}

void TypeInfoCouplageParametresServiceInvocable::SerialiserPourTrace(IFormatter& AFormateur) const {
  EcrireSection(AFormateur, u"CheminParamUtilisateur",
                [&] { AFormateur.EcrireTableauIntegers(CheminParamUtilisateur); });
  EcrireSection(AFormateur, u"CheminParamUtilise", [&] { AFormateur.EcrireTableauIntegers(CheminParamUtilise); });
}

void TypeInfoCouplageParametresServiceInvocable::CouplerConteneurs(
    std::span<TConteneurParametre* const> AConteneurs) const {
  // A path read from a peer may name nothing: refused rather than followed.
  auto conteneurA = [&](const std::vector<int32_t>& AChemin) {
    // The first position picks among the containers of the call, the next ones among
    // sub-containers: 2, 0 means the first sub-container of the third parameter.
    if (AChemin.empty() || AChemin[0] < 0 || AChemin[0] >= static_cast<int32_t>(AConteneurs.size()))
      throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
    TConteneurParametre* conteneur = AConteneurs[static_cast<size_t>(AChemin[0])];
    for (size_t i = 1; i < AChemin.size(); ++i) {
      // The container is tested again at each level, since a step down may have produced nil; the
      // test after the loop covers the last step.
      if (conteneur == nullptr || AChemin[i] < 0 || AChemin[i] >= conteneur->NombreSousConteneurs())
        throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
      conteneur = conteneur->GetSousConteneurs(AChemin[i]);
    }
    if (conteneur == nullptr)
      throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
    return conteneur;
  };
  // Both paths are resolved before CouplerAvec runs, so a bad path on either side raises with
  // nothing coupled.
  conteneurA(CheminParamUtilisateur)->CouplerAvec(conteneurA(CheminParamUtilise));
}

// ---- TInfoParametreServiceInvocable ----

TInfoParametreServiceInvocable::TInfoParametreServiceInvocable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

// Each change moves the generation on once the field holds its new value,
// so that a plan dated by the generation before it is checked again.
void TInfoParametreServiceInvocable::SetOffset(int32_t AOffset) {
  // Setting the same value again leaves the generation alone, so the plans already checked stay
  // valid. The other setters follow the same rule.
  if (FOffset == AOffset) return;
  FOffset = AOffset;
  // The generation is read through a static function, so a change to one parameter makes the plans
  // of other methods be checked again too. That costs a comparison, not a rebuild, where nothing
  // changed for them.
  FGenerationChamps.fetch_add(1, std::memory_order_release);
}

void TInfoParametreServiceInvocable::SetModes(TypeModesParametre AModes) {
  if (FModes == AModes) return;
  FModes = AModes;
  FGenerationChamps.fetch_add(1, std::memory_order_release);
}

void TInfoParametreServiceInvocable::SetSerialisateur(IPtr<ISerialisateurParametre> ASerialisateur) {
  if (FSerialisateur == ASerialisateur) return;
  FSerialisateur = std::move(ASerialisateur);
  FGenerationChamps.fetch_add(1, std::memory_order_release);
}

void TInfoParametreServiceInvocable::SetNePasLibererLaValeur(bool AValeur) {
  if (FNePasLibererLaValeur == AValeur) return;
  FNePasLibererLaValeur = AValeur;
  FGenerationChamps.fetch_add(1, std::memory_order_release);
}

// Compatibility is checked when there is both a present serializer and a new one, and the new one
// is asked. A first serializer, or nil to remove the present one, goes through unchecked. A
// refusal raises before anything changes.
void TInfoParametreServiceInvocable::DefinirSerialisateur(const IPtr<ISerialisateurParametre>& ASerialisateur) {
  if (ASerialisateur && Serialisateur && !ASerialisateur->EstCompatibleAvec(Serialisateur))
    throw Exception(ChargerChaineRessource(SerialisationGenerique_RS_SerialisateursIncompatibles));
  SetSerialisateur(ASerialisateur);
}

// This function and the others that hand over to the serializer, down to Lire, require one. The
// size and register queries after them are the ones that accept its absence.
TConteneurParametre* TInfoParametreServiceInvocable::CreerConteneur() { return Serialisateur->CreerConteneur(Nom); }

void TInfoParametreServiceInvocable::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  // The parameter's flag can hold back a release but can't cause one: ALiberer true with the flag
  // set passes false, and ALiberer false stays false. The three release functions below combine
  // them the same way.
  Serialisateur->CopierValeur(ASource, ADestination, ALiberer && !NePasLibererLaValeur);
}

void TInfoParametreServiceInvocable::LibererValeur(void* AAdresse, bool ALiberer) {
  Serialisateur->LibererValeur(AAdresse, ALiberer && !NePasLibererLaValeur);
}

void TInfoParametreServiceInvocable::DetruireValeur(void* AAdresse, bool ALiberer) {
  Serialisateur->DetruireValeur(AAdresse, ALiberer && !NePasLibererLaValeur);
}

void TInfoParametreServiceInvocable::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  Serialisateur->LibererConteneur(AConteneur, ALiberer && !NePasLibererLaValeur);
}

void TInfoParametreServiceInvocable::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                            TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  Serialisateur->Ecrire(AConteneur, AFormateur, AFormat, AContenuSeul);
}

void TInfoParametreServiceInvocable::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                          TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  Serialisateur->Lire(AConteneur, AFormateur, AFormat, AContenuSeul);
}

// A description read from a peer may come without a serializer: it then
// counts as an empty value rather than crashing the frame computation.
int32_t TInfoParametreServiceInvocable::Taille() const { return Serialisateur ? Serialisateur->Taille() : 0; }
int32_t TInfoParametreServiceInvocable::Alignement() const { return Serialisateur ? Serialisateur->Alignement() : 0; }
bool TInfoParametreServiceInvocable::EstGere() const { return Serialisateur && Serialisateur->EstGere(); }
// Without a serializer the parameter still counts for one register, so that CalculerPile moves on
// to the next position of its mask.
int32_t TInfoParametreServiceInvocable::NombreRegistres() const {
  return Serialisateur ? Serialisateur->NombreRegistres() : 1;
}

// What travels by address is a pointer, held in an integer register whatever it points to, hence
// the test on the mode first.
bool TInfoParametreServiceInvocable::EstFlottantEnRegistre() const {
  return !Modes.Contient(mpParReference) && Serialisateur && Serialisateur->EstFlottant();
}

// Rounds up to whole 8-byte slots: 1 gives 8, 8 gives 8, 12 gives 16, and a size of 0 gives 0.
int32_t TInfoParametreServiceInvocable::TailleDansPile() const { return (Taille() + 7) / 8 * 8; }

// The sizes a general register carries as one value; 3, 5, 6 and 7 are left out, as is the 0 of a
// missing serializer.
bool TInfoParametreServiceInvocable::TaillePassableParValeur() const {
  const int32_t taille = Taille();
  return taille == 1 || taille == 2 || taille == 4 || taille == 8;
}

// Differs from TaillePassableParValeur by accepting 3 and refusing 8. CalculerPile uses it for
// parameters marked mpRegles32En64.
bool TInfoParametreServiceInvocable::TailleCourte() const {
  const int32_t taille = Taille();
  return taille >= 1 && taille <= 4;
}

// A managed value, even one of 8 bytes, is not returned in the register: CalculerPile gives it a
// slot in the frame like a parameter.
bool TInfoParametreServiceInvocable::RenduDansRegistre() const { return TaillePassableParValeur() && !EstGere(); }

// The comparison is with the exact set: an input and output that also has mpParReference doesn't
// qualify.
bool TInfoParametreServiceInvocable::EstEntreeSortieParValeur() const {
  return Modes == TypeModesParametre{mpEntrant, mpSortant};
}

void TInfoParametreServiceInvocable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  switch (FormeDe(AFormat)) {
    case TypeForme::Trace:
      EcrireSection(AFormateur, u"Classe", [&] { AFormateur.EcrireString(ClassName()); });
      EcrireSection(AFormateur, u"Nom", [&] { AFormateur.EcrireString(Nom); });
      EcrireSection(AFormateur, u"Offset", [&] { AFormateur.EcrireInteger(Offset); });
      EcrireTraceModes(AFormateur, u"ModesAPriori", ModesAPriori);
      EcrireTraceModes(AFormateur, u"Modes", Modes);
      EcrireSection(AFormateur, u"Serialisateur",
                    [&] { EcrireTraceObjet(AFormateur, IPtr<IInterface>(Serialisateur)); });
      EcrireSection(AFormateur, u"NePasLibererLaValeur", [&] { AFormateur.EcrireBooleen(NePasLibererLaValeur); });
      EcrireSection(AFormateur, u"PlusieursParametres", [&] { AFormateur.EcrireBooleen(PlusieursParametres); });
      // The trace has already written the remaining fields as named sections, so it leaves before
      // the common end below.
      return;
    case TypeForme::Tout:
      AFormateur.EcrireString(Nom);
      // The full form carries the a-priori modes, from which the reader computes the final ones.
      // The V1 forms carry the final modes.
      AFormateur.EcrireByte(ModesAPriori.Bits);
      break;
    case TypeForme::V1:
      AFormateur.EcrireString(Nom);
      // V1 counts offsets from 8 bytes further on: 32 here is written as 24. An offset of 0 marks
      // a result returned in the register and must stay 0 instead of becoming -8.
      AFormateur.EcrireInteger(Offset == 0 ? 0 : Offset - 8);
      AFormateur.EcrireByte(Modes.Bits);
      break;
    case TypeForme::V1SousParametre:
      AFormateur.EcrireString(Nom);
      // Written without the shift of the V1 form for method parameters.
      AFormateur.EcrireInteger(Offset);
      AFormateur.EcrireByte(Modes.Bits);
      break;
  }
  AFormateur.EcrireObjet(IPtr<IInterface>(Serialisateur), AFormat);
  AFormateur.EcrireBooleen(NePasLibererLaValeur);
  AFormateur.EcrireBooleen(PlusieursParametres);
}

// Reads the fields in the order Serialiser writes them; the stream holds no field names, so a
// change to one needs the same change to the other.
void TInfoParametreServiceInvocable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  const TypeForme forme = FormeDe(AFormat);
  if (forme == TypeForme::Trace) return;
  Nom = AFormateur.LireString();
  // The generic forms carry the offset, recomputed by CalculerPile.
  if (forme != TypeForme::Tout) (void)AFormateur.LireInteger();
  // In the V1 forms the byte read is the writer's final modes, taken here as the a-priori ones.
  ModesAPriori = TypeModesParametre::DeOctet(AFormateur.LireByte());
  // A provisional value without the mpRegles32En64 marker. For a method's parameters CalculerPile
  // then settles the modes by size.
  SetModes(ModesAPriori.Sans(mpRegles32En64));
  // The object is asked for by the serializer interface, and the result may be nil, which the size
  // queries above allow for.
  SetSerialisateur(
      Interroger<ISerialisateurParametre>(AFormateur.LireObjet(AFormat, nullptr, ISerialisateurParametre::IID)));
  SetNePasLibererLaValeur(AFormateur.LireBooleen());
  PlusieursParametres = AFormateur.LireBooleen();
}

// ---- TInfoMethodeServiceInvocable ----

const TPlanAppel& TInfoMethodeServiceInvocable::PlanAppelVerifie(std::unique_ptr<TPlanAppel>& AProvisoire) const {
  // Read before the fields are: a change meanwhile moves it past the date.
  const uint64_t generation = TInfoParametreServiceInvocable::GenerationChamps();
  // The kept plan still matches the fields, so its date moves up to the generation read above. If
  // a field changed in between, that date is already behind and the next call checks again.
  if (PlanAppelAJour()) {
    FGenerationPlanVerifie.store(generation, std::memory_order_relaxed);
    return FPlanAppel;
  }
  // The kept plan is left as it is, so references to it already handed out don't change under
  // their users. The new one belongs to the caller's AProvisoire, which must outlive the returned
  // reference.
  AProvisoire = std::make_unique<TPlanAppel>();
  ConstruirePlanAppel(*AProvisoire);
  return *AProvisoire;
}

TInfoMethodeServiceInvocable::TInfoMethodeServiceInvocable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

void TInfoMethodeServiceInvocable::ConstruirePlanAppel(TPlanAppel& APlan) const {
  // Emptied first, because a plan may be rebuilt in place after a change of serializer.
  APlan.Etapes.clear();
  APlan.Serialisateurs.clear();
  APlan.Etapes.reserve(Parametres.Parametres.size());
  APlan.Serialisateurs.reserve(Parametres.Parametres.size());
  for (const auto& parametre : Parametres.Parametres) {
    TEtapeParametreAppel etape;
    // A borrowed pointer: the method must keep its parameters while the plan is in use.
    etape.Parametre = parametre.Get();
    etape.Serialisateur = parametre->Serialisateur.Get();
    etape.Offset = parametre->Offset;
    etape.Modes = parametre->Modes;
    etape.NePasLiberer = parametre->NePasLibererLaValeur;
    ChoisirOperationsEtape<TSerialisateurParametreRaw, TSerialisateurParametreString, TSerialisateurParametreFlottant,
                           TSerialisateurParametreTickCountRel, TSerialisateurParametreObject,
                           TSerialisateurParametreInterface>(etape);
    APlan.Etapes.push_back(etape);
    // Stored in the same order as the steps, one entry per parameter even when it is nil, so that
    // an index means the same parameter in both lists.
    APlan.Serialisateurs.push_back(parametre->Serialisateur);
  }
  APlan.AvecValeurRetour = AvecValeurRetour;
  APlan.TaillePile = TaillePile;
  // Must come before ChoisirFormeDirecte, which reads it to accept an output by value as first
  // step.
  APlan.ResultatDansRegistre = CalculerResultatDansRegistre();
  ChoisirFormeDirecte(APlan);
}

bool TInfoMethodeServiceInvocable::CalculerResultatDansRegistre() const {
  // The count is tested first because a description read from a stream may announce a result and
  // hold no parameter.
  return AvecValeurRetour && NombreParametres() > 0 && GetParametre(0)->RenduDansRegistre();
}

// Resolves the text into positions, then walks them, and answers nil unless both steps reach the
// end. The pointer is borrowed from the description.
TInfoParametreServiceInvocable* TInfoMethodeServiceInvocable::ParametreDeChemin(StringView AChemin) const {
  const std::vector<int32_t> chemin = Parametres.GetCheminParametre(AChemin);
  if (!CheminComplet(chemin)) return nullptr;
  const auto traverses = Parametres.GetTabInfoParametresTraverses(chemin);
  return traverses.size() == chemin.size() ? traverses.back() : nullptr;
}

void TInfoMethodeServiceInvocable::DeclarerSerialisateurParametre(StringView AChemin,
                                                                  const IPtr<ISerialisateurParametre>& ASerialisateur) {
  TInfoParametreServiceInvocable* parametre = ParametreDeChemin(AChemin);
  if (parametre == nullptr) LeverCheminInconnu(AChemin);
  // Raises on an incompatible serializer, before the plan is touched. Modes and offsets stay as
  // CalculerPile set them; what is redone below is the plan.
  parametre->DefinirSerialisateur(ASerialisateur);
  // Declared before the description serves: the kept plan follows, instead
  // of every call making one of its own.
  if (!PlanAppelAJour()) ConstruirePlanAppel(FPlanAppel);
}

void TInfoMethodeServiceInvocable::CouplerParametres(StringView ACheminUtilisateur, StringView ACheminUtilise) {
  std::vector<int32_t> utilisateur = Parametres.GetCheminParametre(ACheminUtilisateur);
  if (!CheminComplet(utilisateur)) LeverCheminInconnu(ACheminUtilisateur);
  std::vector<int32_t> utilise = Parametres.GetCheminParametre(ACheminUtilise);
  if (!CheminComplet(utilise)) LeverCheminInconnu(ACheminUtilise);
  // Added once both paths are known to be complete, so an unknown name leaves the list of
  // couplings unchanged.
  InfoCouplages.push_back(TypeInfoCouplageParametresServiceInvocable::Create(std::move(utilisateur), std::move(utilise)));
}

void TInfoMethodeServiceInvocable::CalculerPile() {
  using M = TypeModesParametre;
  // Dropped before modes and sizes are looked at again, then filled at the end once they are
  // final.
  FResultatDansRegistre = TResultatDansRegistreCalcule();
  // 1. Final modes from the a-priori ones, by size.
  for (const auto& p : Parametres.Parametres) {
    // Starts from the a-priori modes and not from the current ones, so running the computation
    // again gives the same modes instead of piling changes up.
    const M apriori = p->ModesAPriori;
    M modes = apriori;
    const bool petit = p->Taille() < 8;
    if (apriori == M{mpEntrant}) {
      // An input of 1, 2 or 4 bytes stays by value and one of 3, 5, 6 or 7 goes by address. From 8
      // bytes up the mode is not changed.
      if (petit && !p->TaillePassableParValeur()) modes = M{mpEntrant, mpParReference};
    } else if (apriori == M{mpEntrant, mpRegles32En64}) {
      // Under the 32-bit rules 3 bytes stay by value too, so among the small sizes 5, 6 and 7 go
      // by address, as does an empty value.
      if (petit && !p->TailleCourte()) modes = M{mpEntrant, mpParReference};
    } else if (apriori == M{mpEntrant, mpParReference}) {
      // The reverse case: an input declared by address comes down to a value when its size is 1,
      // 2, 4 or 8.
      if (p->TaillePassableParValeur()) modes = M{mpEntrant};
    } else if (apriori == M{mpEntrant, mpParReference, mpRegles32En64}) {
      // Here 8 bytes stay by address, unlike in the case above; 1 to 4 bytes go by value.
      if (p->TailleCourte()) modes = M{mpEntrant};
    }
    // The marker has served its purpose and is taken out, as later tests compare modes with exact
    // sets such as M{mpSortant, mpParReference}.
    p->SetModes(modes.Sans(mpRegles32En64));
  }

  // 2.-4. Offsets: the interface pointer at 24, parameters in 8-byte slots.
  OffsetInterface = 24;
  // The first 8 bytes are the interface pointer's slot, so the first parameter placed gets offset
  // 8 + 24 = 32.
  TaillePile = 8;
  auto placer = [this](TInfoParametreServiceInvocable& AParametre) {
    // An address, a 12-byte value and an integer land at 32, 40 and 56: the address takes 8 bytes
    // and the value 16. TaillePile ends at 40, rounded up to 48 below.
    AParametre.SetOffset(TaillePile + 24);
    TaillePile += AParametre.Modes.Contient(mpParReference) ? 8 : AParametre.TailleDansPile();
  };
  int32_t premier = 0;
  if (AvecValeurRetour && NombreParametres() > 0) {
    TInfoParametreServiceInvocable& resultat = *GetParametre(0);
    if (resultat.RenduDansRegistre()) {
      // A result in the register has no slot; offset 0 says so, and the V1 form writes it
      // unchanged.
      resultat.SetOffset(0);
      // The value comes back in the register itself, so the by-address mode no longer applies.
      if (resultat.Modes == M{mpSortant, mpParReference}) resultat.SetModes(M{mpSortant});
    } else {
      // Otherwise the result comes right after the interface pointer and pushes the other
      // parameters one place on.
      placer(resultat);
    }
    premier = 1;
  }
  for (int32_t i = premier; i < NombreParametres(); ++i) placer(*GetParametre(i));

  // 5. At least 32 bytes, else a multiple of 16.
  TaillePile = TaillePile < 32 ? 32 : (TaillePile + 15) / 16 * 16;

  // 6. Floating-point register slots among the first four (slot 0 is the
  // interface pointer).
  MasqueSse = 0;
  // Bit 1 stands for slot 0, so the first parameter starts at bit 2; past bit 8 the four register
  // slots are used up.
  uint32_t bit = 2;
  // A result outside the register occupies slot 1, so counting then starts with it. With a
  // register result followed by an integer, a double, a text by address and a double, the bits are
  // 2, 4, 8 and 16: the mask is 4 and the last double is out of range.
  for (int32_t i = ResultatDansRegistre() ? 1 : 0; i < NombreParametres() && bit <= 8; ++i) {
    const TInfoParametreServiceInvocable& parametre = *GetParametre(i);
    if (parametre.EstFlottantEnRegistre()) MasqueSse = static_cast<uint8_t>(MasqueSse | bit);
    // A value that takes two registers moves the bit by two places, so the parameters after it
    // keep their true slots.
    bit <<= parametre.NombreRegistres();
  }

  FResultatDansRegistre = TResultatDansRegistreCalcule();
  if (NombreParametres() > 0) {
    FResultatDansRegistre.Parametre = GetParametre(0);
    // The parameter, serializer and flag behind the answer are stored with it, so a later change
    // of one of them can be noticed.
    FResultatDansRegistre.Serialisateur = GetParametre(0)->Serialisateur;
    FResultatDansRegistre.AvecValeurRetour = AvecValeurRetour;
    FResultatDansRegistre.Valeur = CalculerResultatDansRegistre();
  }
  // Comes last, because the plan copies the modes, offsets and frame size just computed.
  ConstruirePlanAppel(FPlanAppel);
}

void TInfoMethodeServiceInvocable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  switch (FormeDe(AFormat)) {
    case TypeForme::Trace:
      EcrireSection(AFormateur, u"Classe", [&] { AFormateur.EcrireString(ClassName()); });
      EcrireSection(AFormateur, u"Nom", [&] { AFormateur.EcrireString(Nom); });
      EcrireSection(AFormateur, u"AvecValeurRetour", [&] { AFormateur.EcrireBooleen(AvecValeurRetour); });
      EcrireSection(AFormateur, u"TaillePile", [&] { AFormateur.EcrireInteger(TaillePile); });
      EcrireSection(AFormateur, u"AutorisationsSpeciales",
                    [&] { AFormateur.EcrireInteger(static_cast<int32_t>(AutorisationsSpeciales)); });
      EcrireSection(AFormateur, u"OffsetInterface", [&] { AFormateur.EcrireInteger(OffsetInterface); });
      EcrireSection(AFormateur, u"MasqueSse", [&] { AFormateur.EcrireByte(MasqueSse); });
      EcrireSection(AFormateur, u"Parametres", [&] { Parametres.SerialiserPourTrace(AFormateur, AFormat); });
      EcrireSection(AFormateur, u"InfoCouplages", [&] {
        for (const auto& couplage : InfoCouplages)
          EcrireSection(AFormateur, u"InfoCouplage", [&] { couplage.SerialiserPourTrace(AFormateur); });
      });
      return;
    case TypeForme::Tout:
      AFormateur.EcrireString(Nom);
      // The full form writes no offset or frame size: they follow from the parameters, and
      // Deserialiser computes them again with CalculerPile.
      AFormateur.EcrireBooleen(AvecValeurRetour);
      AFormateur.EcrireInteger(static_cast<int32_t>(AutorisationsSpeciales));
      Parametres.Serialiser(AFormateur, AFormat);
      AFormateur.EcrireInteger(static_cast<int32_t>(InfoCouplages.size()));
      for (const auto& couplage : InfoCouplages) couplage.SerialiserTout(AFormateur);
      return;
    case TypeForme::V1:
    case TypeForme::V1SousParametre:
      AFormateur.EcrireString(Nom);
      AFormateur.EcrireInteger(TaillePile);
      AFormateur.EcrireBooleen(ResultatDansRegistre());
      AFormateur.EcrireInteger(static_cast<int32_t>(AutorisationsSpeciales));
      // Uses the same shift as the V1 parameter offsets: 24 is written as 16, and 0, meaning not
      // computed yet, stays 0.
      AFormateur.EcrireInteger(OffsetInterface == 0 ? 0 : OffsetInterface - 8);
      Parametres.Serialiser(AFormateur, AFormat);
      // The V1 forms end here, without the couplings.
      return;
  }
}

void TInfoMethodeServiceInvocable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  switch (FormeDe(AFormat)) {
    case TypeForme::Trace:
      return;
    case TypeForme::Tout: {
      Nom = AFormateur.LireString();
      AvecValeurRetour = AFormateur.LireBooleen();
      AutorisationsSpeciales = static_cast<uint32_t>(AFormateur.LireInteger());
      Parametres.Deserialiser(AFormateur, AFormat);
      // Needs the result flag and the parameters, both read above. The couplings that follow don't
      // affect the layout.
      CalculerPile();
      // Each coupling takes at least its two path lengths.
      const int32_t nombre = AFormateur.LireNombreElements(2 * sizeof(int32_t));
      // Replaces the former couplings with empty ones, then fills them in place.
      InfoCouplages.assign(static_cast<size_t>(nombre), {});
      for (auto& couplage : InfoCouplages) couplage.DeserialiserTout(AFormateur);
      return;
    }
    case TypeForme::V1:
    case TypeForme::V1SousParametre:
      Nom = AFormateur.LireString();
      (void)AFormateur.LireInteger();  // TaillePile, recomputed
      (void)AFormateur.LireBooleen();  // ResultatDansRegistre, recomputed
      AutorisationsSpeciales = static_cast<uint32_t>(AFormateur.LireInteger());
      (void)AFormateur.LireInteger();  // OffsetInterface, recomputed
      Parametres.Deserialiser(AFormateur, AFormat);
      // The V1 forms don't say whether there is a result, so it is deduced from the name of the
      // first parameter. This must come before CalculerPile, which places a result differently
      // from a parameter.
      AvecValeurRetour = NombreParametres() > 0 && GetParametre(0)->Nom == u"Result";
      // Nothing in a V1 stream describes couplings, so those of an earlier reading must not
      // survive.
      InfoCouplages.clear();
      CalculerPile();
      return;
  }
}

// ---- TInfoServiceInvocable ----

TInfoServiceInvocable::TInfoServiceInvocable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TInfoServiceInvocable::~TInfoServiceInvocable() { DimensionnerMethodes(0); }

void TInfoServiceInvocable::DimensionnerMethodes(int32_t ANombre) {
  // A negative number counts as 0.
  const size_t nombre = static_cast<size_t>(ANombre < 0 ? 0 : ANombre);
  // Shrinking drops the last methods. Growing goes through the loop below, since resize would add
  // nil entries: from 2 to 5, the first 2 are kept and 3 blank methods follow.
  if (nombre < Methodes.size()) Methodes.resize(nombre);
  while (Methodes.size() < nombre) Methodes.push_back(Creer<TInfoMethodeServiceInvocable>(true));
}

// Answers the first method of that name, or nil when there is none. The service keeps ownership.
TInfoMethodeServiceInvocable* TInfoServiceInvocable::MethodeParNom(StringView ANom) {
  for (const auto& methode : Methodes)
    if (MemeTexte(methode->Nom, ANom)) return methode.Get();
  return nullptr;
}

// In strict mode a single output is enough to answer false. Otherwise a parameter that is both
// input and output is let through, while a pure output, such as a result, still counts.
// Sub-parameters are not examined.
bool TInfoServiceInvocable::EstSansSortie(bool AStrict) {
  for (const auto& methode : Methodes)
    for (const auto& parametre : methode->Parametres.Parametres)
      if (parametre->Modes.Contient(mpSortant) && (AStrict || !parametre->Modes.Contient(mpEntrant))) return false;
  return true;
}

void TInfoServiceInvocable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  const TypeForme forme = FormeDe(AFormat);
  if (forme == TypeForme::Trace) {
    EcrireSection(AFormateur, u"GuidService", [&] { AFormateur.EcrireGUID(GuidService); });
    EcrireSection(AFormateur, u"NomService", [&] { AFormateur.EcrireString(NomService); });
    EcrireSection(AFormateur, u"AutorisationsSpeciales",
                  [&] { AFormateur.EcrireInteger(static_cast<int32_t>(AutorisationsSpeciales)); });
    EcrireSection(AFormateur, u"Methodes", [&] {
      for (const auto& methode : Methodes)
        EcrireSection(AFormateur, u"Methode", [&] { EcrireTraceObjet(AFormateur, IPtr<IInterface>(methode)); });
    });
    return;
  }
  AFormateur.EcrireGUID(GuidService);
  AFormateur.EcrireString(NomService);
  // The V1 forms have no place for these permissions; a reader of those forms uses a constant
  // instead.
  if (forme == TypeForme::Tout) AFormateur.EcrireInteger(static_cast<int32_t>(AutorisationsSpeciales));
  AFormateur.EcrireInteger(NombreMethodes());
  for (const auto& methode : Methodes) AFormat->Serialiser(IPtr<IInterface>(methode), AFormateur);
}

void TInfoServiceInvocable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  const TypeForme forme = FormeDe(AFormat);
  if (forme == TypeForme::Trace) return;
  // Opened before the first read, so that the list of methods and what is nested in it draw on one
  // budget for the service.
  const TPorteeBudgetLecture budget(AFormateur);
  // The description itself is one more element of the message.
  ConsommerBudgetMessage(AFormateur);
  GuidService = AFormateur.LireGUID();
  NomService = AFormateur.LireString();
  // Must be read under the same condition as it is written: taking it from a V1 stream would
  // consume the method count that follows.
  AutorisationsSpeciales = forme == TypeForme::Tout ? static_cast<uint32_t>(AFormateur.LireInteger())
                                                    : kAutorisationsSpecialesFormeV1;
  // Replaces the methods already held. Each one read computes its own layout and plan, so the
  // service can be used once this returns.
  LireElementsDescription(AFormateur, AFormat, Methodes);
}

}  // namespace ql
