// The description of a remotely invocable service: enough to marshal any of
// its calls generically.
//
// A service (TInfoServiceInvocable) has one method description per slot of
// its interface; a method (TInfoMethodeServiceInvocable) lists its
// parameters in declaration order and the layout of its call frame; a
// parameter (TInfoParametreServiceInvocable) has a name, a frame offset,
// modes and the serializer that copies, writes and reads its value. The
// descriptions are serializable objects: a server sends them to its clients,
// which build generic proxies from them.
//
// Call frame (CalculerPile): bytes 0-7 hold the value returned in the
// register, the interface pointer lies at OffsetInterface (24), the
// parameters follow from offset 32 in 8-byte slots; the frame buffer is
// TaillePile + 24 bytes long.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/Serialisation.h"

namespace ql {

QL_RESOURCESTRING(SerialisationGenerique_RS_SerialisateursIncompatibles,
                  u"Les types sérialisateurs de paramètres sont incompatibles.")
QL_RESOURCESTRING(SerialisationGenerique_RS_CheminParametreInconnu_S, u"Aucun paramètre ne répond au chemin « %s ».")

// The most elements (methods, parameters and record fields together) one
// service's description read from a peer may hold, the descriptions nested
// in it (those of its callback parameters) included.
inline constexpr int32_t kNombreMaxElementsDescriptionLue = 16384;
// The most elements all the descriptions read from one message may hold
// together, each description counting for one more: a list of proxies holds
// many descriptions, each with a budget of its own, and this bounds the
// whole, so that the memory a message makes stays a small multiple of its
// bytes (each element costs far more than its bytes on the wire).
inline constexpr int32_t kNombreMaxElementsDescriptionsMessage = 4 * kNombreMaxElementsDescriptionLue;

// While it lives, the descriptions read from AFormateur on this thread draw
// from one budget of kNombreMaxElementsDescriptionsMessage elements besides
// their own: opened around the reading of one message's values. Past it the
// reading raises the stream-read error. Nested on the same formatter, the
// outermost budget counts.
class TPorteeLectureMessage {
 public:
  explicit TPorteeLectureMessage(const IFormatter& AFormateur);
  ~TPorteeLectureMessage();
  TPorteeLectureMessage(const TPorteeLectureMessage&) = delete;
  TPorteeLectureMessage& operator=(const TPorteeLectureMessage&) = delete;

  struct TBudget {
    const IFormatter* Formateur = nullptr;
    int32_t Restant = 0;
  };

 private:
  TBudget* FPrecedent;
  TBudget FBudget{};
};

// How a parameter travels.
QL_ENUMERATION(TypeModeParametre,
               mpEntrant,        // the value goes to the callee
               mpSortant,        // the value comes back to the caller
               mpParReference,   // the frame holds a pointer to the value
               mpRegles32En64)   // decide by value or by reference by the 32-bit rule

// A set of modes: one byte, bit n for value n (the wire form).
struct TypeModesParametre {
  uint8_t Bits = 0;

  constexpr TypeModesParametre() = default;
  constexpr TypeModesParametre(std::initializer_list<TypeModeParametre> AModes) {
    for (TypeModeParametre m : AModes) Bits = static_cast<uint8_t>(Bits | (1u << m));
  }
  static constexpr TypeModesParametre DeOctet(uint8_t AOctet) {
    TypeModesParametre modes;
    modes.Bits = AOctet;
    return modes;
  }
  constexpr bool Contient(TypeModeParametre AMode) const { return (Bits >> AMode) & 1u; }
  constexpr TypeModesParametre Sans(TypeModeParametre AMode) const {
    return DeOctet(static_cast<uint8_t>(Bits & ~(1u << AMode)));
  }
  constexpr TypeModesParametre Avec(TypeModeParametre AMode) const {
    return DeOctet(static_cast<uint8_t>(Bits | (1u << AMode)));
  }
  friend constexpr bool operator==(TypeModesParametre, TypeModesParametre) = default;
};

// The address of a parameter's value in a call frame: its slot, or the
// pointer the slot holds when it goes by reference.
inline void* AdresseParametreDansTrame(uint8_t* ATrame, int32_t AOffset, TypeModesParametre AModes) {
  uint8_t* adresse = ATrame + AOffset;
  if (!AModes.Contient(mpParReference)) return adresse;
  void* pointeur;
  std::memcpy(&pointeur, adresse, sizeof pointeur);
  return pointeur;
}

// The holder of one parameter value while a call is marshalled. Created by
// the parameter's serializer (CreerConteneur), which also frees it and the
// sub-containers it made (LibererConteneur); the container frees neither.
class TConteneurParametre : public TObject {
  QL_CLASSE(TConteneurParametre, TObject)

 public:
  explicit TConteneurParametre(StringView ANom) : FNom(ANom) {}

  // The name of the description the container was made for, which outlives
  // it.
  StringView GetNom() const { return FNom; }
  // The storage of the value (held by the subclass).
  void* GetAdresseValeur() const { return FAdresseValeur; }

  // Fields of a record, element and position of an array.
  int32_t NombreSousConteneurs() const { return static_cast<int32_t>(FSousConteneurs.size()); }
  void SetNombreSousConteneurs(int32_t ANombre) { FSousConteneurs.resize(static_cast<size_t>(ANombre)); }
  TConteneurParametre* GetSousConteneurs(int32_t AIndice) const { return FSousConteneurs.at(static_cast<size_t>(AIndice)); }
  void SetSousConteneurs(int32_t AIndice, TConteneurParametre* AConteneur) {
    FSousConteneurs.at(static_cast<size_t>(AIndice)) = AConteneur;
  }

  // The containers whose values this one's serializer reads while it writes.
  void CouplerAvec(TConteneurParametre* AConteneur) { FConteneursCouples.push_back(AConteneur); }
  int32_t NombreConteneursCouples() const { return static_cast<int32_t>(FConteneursCouples.size()); }
  TConteneurParametre* GetConteneursCouples(int32_t AIndice) const {
    return FConteneursCouples.at(static_cast<size_t>(AIndice));
  }

 protected:
  StringView FNom;
  void* FAdresseValeur = nullptr;
  std::vector<TConteneurParametre*> FSousConteneurs;
  std::vector<TConteneurParametre*> FConteneursCouples;
};

class TInfoParametreServiceInvocable;

// The parameters of a method (or the fields of a record): owns them.
struct TypeListeInfoParametresServiceInvocable {
  std::vector<IPtr<TInfoParametreServiceInvocable>> Parametres;

  int32_t Nombre() const { return static_cast<int32_t>(Parametres.size()); }
  TInfoParametreServiceInvocable* Get(int32_t AIndice) const { return Parametres.at(static_cast<size_t>(AIndice)).Get(); }
  // Plain pointers to the descriptions, in order (still owned by the list).
  std::vector<TInfoParametreServiceInvocable*> EnTableau() const;

  // Appends ANombreParametres empty descriptions; the position of the first.
  int32_t CreerInfoParametres(int32_t ANombreParametres);
  void Vider();
  // The count, then each description's content in AFormat.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) const;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // One section "Parametre" per description.
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) const;

  // The positions named by a dotted path ("Tableau.Elements.@Indice"); a
  // name that matches nothing gives -1 and ends the path.
  std::vector<int32_t> GetCheminParametre(StringView AStrChemin) const;
  // The descriptions crossed along a path of positions (stops before a
  // position that names nothing).
  std::vector<TInfoParametreServiceInvocable*> GetTabInfoParametresTraverses(const std::vector<int32_t>& AChemin) const;
};

// One coupling: while it writes, the serializer of the container at
// CheminParamUtilisateur reads the value of the container at
// CheminParamUtilise.
struct TypeInfoCouplageParametresServiceInvocable {
  std::vector<int32_t> CheminParamUtilisateur;
  std::vector<int32_t> CheminParamUtilise;

  static TypeInfoCouplageParametresServiceInvocable Create(std::vector<int32_t> ACheminParamUtilisateur,
                                                           std::vector<int32_t> ACheminParamUtilise);
  void SerialiserTout(IFormatter& AFormateur) const;
  void DeserialiserTout(IFormatter& AFormateur);
  void SerialiserPourTrace(IFormatter& AFormateur) const;
  // Couples the containers of one call (one per parameter, in order).
  void CouplerConteneurs(std::span<TConteneurParametre* const> AConteneurs) const;
};
using TypeInfoCouplagesParametresServiceInvocable = std::vector<TypeInfoCouplageParametresServiceInvocable>;

class TInfoParametreServiceInvocable
    : public TImplemente<TObjetSerialisable, IFSPourTrace, IFSSerialisationGeneriqueV1SousParametre,
                         IFSSerialisationGeneriqueV1> {
  QL_CLASSE(TInfoParametreServiceInvocable, TObjetSerialisable)

 private:
  IPtr<ISerialisateurParametre> FSerialisateur;
  int32_t FOffset = 0;
  TypeModesParametre FModes;
  bool FNePasLibererLaValeur = false;
  // Moved on by every change of the fields above, of any description: a
  // method's kept call plan, which copies them, is checked against its
  // parameters again only when this moved since it was last checked.
  static inline std::atomic<uint64_t> FGenerationChamps{1};

 public:
  explicit TInfoParametreServiceInvocable(bool ALibererALaDerniereReference);

  String Nom;
  // Read as fields, changed through their setters.
  const int32_t& Offset = FOffset;  // in the call frame; 0 for a result in the register
  TypeModesParametre ModesAPriori;  // as declared
  const TypeModesParametre& Modes = FModes;  // after CalculerPile, never mpRegles32En64
  const IPtr<ISerialisateurParametre>& Serialisateur = FSerialisateur;
  const bool& NePasLibererLaValeur = FNePasLibererLaValeur;
  bool PlusieursParametres = false;  // "Elements" and "Elements.@Indice" of arrays

  void SetOffset(int32_t AOffset);
  void SetModes(TypeModesParametre AModes);
  void SetSerialisateur(IPtr<ISerialisateurParametre> ASerialisateur);
  void SetNePasLibererLaValeur(bool AValeur);
  // Where the changes of those fields stand, all descriptions together.
  static uint64_t GenerationChamps() { return FGenerationChamps.load(std::memory_order_acquire); }

  // Replaces the serializer; refuses one incompatible with the current one.
  void DefinirSerialisateur(const IPtr<ISerialisateurParametre>& ASerialisateur);

  // The serializer's operations; the release flags passed on are masked by
  // NePasLibererLaValeur.
  TConteneurParametre* CreerConteneur();
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer);
  void LibererValeur(void* AAdresse, bool ALiberer);
  void DetruireValeur(void* AAdresse, bool ALiberer);
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer);
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul);
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul);
  int32_t Taille() const;
  int32_t Alignement() const;
  bool EstGere() const;
  int32_t NombreRegistres() const;

  bool EstFlottantEnRegistre() const;
  int32_t TailleDansPile() const;
  bool TaillePassableParValeur() const;
  bool TailleCourte() const;
  bool RenduDansRegistre() const;
  // The value's address in a frame (following the pointer when by reference).
  void* AdresseDansPile(uint8_t* ATrame) const { return AdresseParametreDansTrame(ATrame, Offset, Modes); }
  void PlacerAdresseDansPile(uint8_t* ATrame, void* APointeur) const {
    std::memcpy(ATrame + Offset, &APointeur, sizeof APointeur);
  }
  bool EstEntreeSortieParValeur() const;

  // IFSTout, the two generic forms and the trace form, chosen by AFormat.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

// One parameter of a method as a call walks it: its description's fields,
// read once when the frame is computed, and its serializer's operations as
// plain function pointers (direct code for texts and raw values, the
// serializer's virtual operations for the others). The release flags passed
// to CopierValeur and LibererValeur are masked by NePasLiberer, as the
// description's own operations do.
struct TEtapeParametreAppel {
  using TEcrireLire = void (*)(const TEtapeParametreAppel&, TConteneurParametre*, IFormatter&,
                               TypeClasseFormatSerialisation, bool);
  using TCopier = void (*)(const TEtapeParametreAppel&, const void*, void*, bool);
  using TLiberer = void (*)(const TEtapeParametreAppel&, void*, bool);

  TInfoParametreServiceInvocable* Parametre = nullptr;
  ISerialisateurParametre* Serialisateur = nullptr;
  const void* Concret = nullptr;  // the serializer as its own class, for the direct operations
  TEcrireLire FonctionEcrire = nullptr;
  TEcrireLire FonctionLire = nullptr;
  TCopier FonctionCopier = nullptr;
  TLiberer FonctionLiberer = nullptr;
  int32_t Offset = 0;
  TypeModesParametre Modes;
  bool NePasLiberer = false;
  bool ConteneurReutilisable = false;  // its emptied value is the value a new container starts with
  // Its form in a call marshalled without containers (TPlanAppel::Direct):
  // a raw value, a text, an input array of bytes (TableauOctetsSimples) or
  // an input by value converted in place (TConversionRawEnPlace, Concret),
  // and its place among the call's own values, -1 when it lies in the frame
  // only.
  enum class TypeDirect : uint8_t { Aucun, Octets, Texte, TableauOctets, Converti };
  TypeDirect Direct = TypeDirect::Aucun;
  int32_t DecalageDirect = -1;

  bool Entrant() const { return Modes.Contient(mpEntrant); }
  bool Sortant() const { return Modes.Contient(mpSortant); }
  bool EntreeSortieParValeur() const { return Modes == TypeModesParametre{mpEntrant, mpSortant}; }
  void* AdresseDansPile(uint8_t* ATrame) const { return AdresseParametreDansTrame(ATrame, Offset, Modes); }
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) const {
    FonctionEcrire(*this, AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) const {
    FonctionLire(*this, AConteneur, AFormateur, AFormat, AContenuSeul);
  }
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) const {
    FonctionCopier(*this, ASource, ADestination, ALiberer && !NePasLiberer);
  }
  void LibererValeur(void* AAdresse, bool ALiberer) const { FonctionLiberer(*this, AAdresse, ALiberer && !NePasLiberer); }
};

// Whether ASerialisateur is exactly a dynamic array's whose elements are, as
// it stands, unbounded single bytes: written as their count and the bytes.
bool TableauOctetsSimples(ISerialisateurParametre& ASerialisateur);

// A method's parameters as a call walks them, in declaration order, with
// what the call needs of the method itself. The serializers are held, so
// that no other can come back at the same address while the plan is kept.
struct TPlanAppel {
  // The most bytes a call marshalled directly keeps of its own values.
  static constexpr int32_t kTailleMaxValeursDirectes = 256;

  std::vector<TEtapeParametreAppel> Etapes;
  std::vector<IPtr<ISerialisateurParametre>> Serialisateurs;
  bool AvecValeurRetour = false;
  bool ResultatDansRegistre = false;
  int32_t TaillePile = 0;
  // Every parameter is a raw value or a text of exactly those serializers'
  // classes, an input array of bytes, or a raw value converted in place
  // passed by value as an input, passed so that a call marshals it
  // between the frame and the formatter without a container: an input by
  // value is read into its slot and written from it; a value the frame holds
  // by address, and every output, has a place of its own among
  // TailleValeursDirectes bytes that the call keeps on its stack. A method
  // with couplings still takes the containers, and so does a call whose
  // array of bytes its serializer would write or read otherwise (a large
  // one deposited, a deposit's mark, a count refused).
  bool Direct = false;
  int32_t TailleValeursDirectes = 0;
  // The places of the texts among them: all, and those of outputs; and of
  // the arrays of bytes, which a served call drops at its end.
  std::vector<int32_t> PlacesTextes;
  std::vector<int32_t> PlacesTextesSortants;
  std::vector<int32_t> PlacesTableauxOctets;

  int32_t NombreParametres() const { return static_cast<int32_t>(Etapes.size()); }
  const TEtapeParametreAppel& operator[](int32_t AIndice) const { return Etapes[static_cast<size_t>(AIndice)]; }
};

class TInfoMethodeServiceInvocable
    : public TImplemente<TObjetSerialisable, IFSPourTrace, IFSSerialisationGeneriqueV1> {
  QL_CLASSE(TInfoMethodeServiceInvocable, TObjetSerialisable)

 public:
  explicit TInfoMethodeServiceInvocable(bool ALibererALaDerniereReference);

  String Nom;
  int32_t TaillePile = 0;
  bool AvecValeurRetour = false;  // parameter 0 is "Result"
  uint32_t AutorisationsSpeciales = 0;
  int32_t OffsetInterface = 0;
  uint8_t MasqueSse = 0;          // bit n: register slot n carries a floating-point value
  TypeListeInfoParametresServiceInvocable Parametres;
  TypeInfoCouplagesParametresServiceInvocable InfoCouplages;

  int32_t NombreParametres() const { return Parametres.Nombre(); }
  TInfoParametreServiceInvocable* GetParametre(int32_t AIndice) const { return Parametres.Get(AIndice); }
  int32_t AjouterParametres(int32_t ANombre) { return Parametres.CreerInfoParametres(ANombre); }
  // Asked by both sides of every call: the answer CalculerPile kept while
  // the result's description and serializer are still those it saw, without
  // the serializer's virtual calls.
  bool ResultatDansRegistre() const {
    const TResultatDansRegistreCalcule& calcule = FResultatDansRegistre;
    if (calcule.Parametre != nullptr && calcule.AvecValeurRetour == AvecValeurRetour &&
        !Parametres.Parametres.empty() && Parametres.Parametres.front().Get() == calcule.Parametre &&
        calcule.Parametre->Serialisateur.Get() == calcule.Serialisateur.Get()) [[likely]]
      return calcule.Valeur;
    return CalculerResultatDansRegistre();
  }

  // The plan CalculerPile made, while the parameters' descriptions still say
  // what it read from them; else one made now in AProvisoire (descriptions
  // changed since: a rare path, which leaves the kept plan untouched, so that
  // calls on other threads may read it meanwhile).
  // The parameters' fields are compared only after one of any description
  // changed since the last comparison found them as the plan has them.
  const TPlanAppel& PlanAppel(std::unique_ptr<TPlanAppel>& AProvisoire) const {
    if (FGenerationPlanVerifie.load(std::memory_order_relaxed) == TInfoParametreServiceInvocable::GenerationChamps() &&
        MemesParametresQueLePlan()) [[likely]]
      return FPlanAppel;
    return PlanAppelVerifie(AProvisoire);
  }

  // The description reached by a dotted path; nil when the path names none.
  TInfoParametreServiceInvocable* ParametreDeChemin(StringView AChemin) const;
  // Sets the serializer of the description at AChemin (which must exist),
  // and makes the kept plan again for it (before the description serves).
  void DeclarerSerialisateurParametre(StringView AChemin, const IPtr<ISerialisateurParametre>& ASerialisateur);
  // Appends a coupling; both paths must name parameters.
  void CouplerParametres(StringView ACheminUtilisateur, StringView ACheminUtilise);

  // Modes, offsets, frame size and register mask from the a-priori modes.
  void CalculerPile();

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  bool CalculerResultatDansRegistre() const;
  void ConstruirePlanAppel(TPlanAppel& APlan) const;
  // PlanAppel once a description changed: the fields compared, the kept
  // plan dated when they are still its own.
  const TPlanAppel& PlanAppelVerifie(std::unique_ptr<TPlanAppel>& AProvisoire) const;
  // The kept plan has the method's own parameters (the same descriptions, in
  // order), its frame size and its result.
  bool MemesParametresQueLePlan() const {
    const TPlanAppel& plan = FPlanAppel;
    const size_t nombre = plan.Etapes.size();
    if (nombre != Parametres.Parametres.size() || plan.AvecValeurRetour != AvecValeurRetour ||
        plan.TaillePile != TaillePile)
      return false;
    const TEtapeParametreAppel* etapes = plan.Etapes.data();
    const IPtr<TInfoParametreServiceInvocable>* parametres = Parametres.Parametres.data();
    for (size_t i = 0; i < nombre; ++i)
      if (parametres[i].Get() != etapes[i].Parametre) return false;
    return true;
  }
  // The kept plan still says what the descriptions say: the same parameters
  // with the same serializers, frame and release flags.
  bool PlanAppelAJour() const {
    const TPlanAppel& plan = FPlanAppel;
    if (plan.Etapes.size() != Parametres.Parametres.size() || plan.AvecValeurRetour != AvecValeurRetour ||
        plan.TaillePile != TaillePile)
      return false;
    for (size_t i = 0; i < plan.Etapes.size(); ++i) {
      const TEtapeParametreAppel& etape = plan.Etapes[i];
      const TInfoParametreServiceInvocable* parametre = Parametres.Parametres[i].Get();
      if (parametre != etape.Parametre || parametre->Serialisateur.Get() != etape.Serialisateur ||
          parametre->Offset != etape.Offset || parametre->Modes != etape.Modes ||
          parametre->NePasLibererLaValeur != etape.NePasLiberer)
        return false;
    }
    return true;
  }

  TPlanAppel FPlanAppel;
  // The generation of the parameters' fields (GenerationChamps) at which
  // they were last found as FPlanAppel has them; 0: never.
  mutable std::atomic<uint64_t> FGenerationPlanVerifie{0};

  // ResultatDansRegistre as CalculerPile found it, for the result
  // description and serializer it saw (held, so that another cannot come
  // back at the same address); asked again once either is replaced.
  struct TResultatDansRegistreCalcule {
    TInfoParametreServiceInvocable* Parametre = nullptr;
    IPtr<ISerialisateurParametre> Serialisateur;
    bool AvecValeurRetour = false;
    bool Valeur = false;
  } FResultatDansRegistre;
};

// Final: a proxy that holds one by its class reads it with no virtual call.
class TInfoServiceInvocable final
    : public TImplemente<TObjetSerialisable, IFSPourTrace, IFSSerialisationGeneriqueV1, IInfoServiceInvocable> {
  QL_CLASSE(TInfoServiceInvocable, TObjetSerialisable)

 public:
  // The service authorisation word assumed for a description read in the
  // older generic form, which does not carry it.
  static constexpr uint32_t kAutorisationsSpecialesFormeV1 = 256;

  explicit TInfoServiceInvocable(bool ALibererALaDerniereReference);
  ~TInfoServiceInvocable() override;

  TGUID GuidService{};
  std::vector<IPtr<TInfoMethodeServiceInvocable>> Methodes;  // position = slot
  String NomService;
  uint32_t AutorisationsSpeciales = 0;

  // Frees the descriptions from position N, creates empty ones up to N.
  void DimensionnerMethodes(int32_t ANombre);

  TGUID GetGuidService() override { return GuidService; }
  TInfoMethodeServiceInvocable* GetMethode(int32_t AIndice) override {
    return Methodes[static_cast<size_t>(AIndice)].Get();
  }
  TInfoMethodeServiceInvocable* MethodeParNom(StringView ANom) override;
  int32_t NombreMethodes() override { return static_cast<int32_t>(Methodes.size()); }
  String GetNomService() override { return NomService; }
  uint32_t GetAutorisationsSpeciales() override { return AutorisationsSpeciales; }
  void SetAutorisationsSpeciales(uint32_t AValeur) override { AutorisationsSpeciales = AValeur; }
  bool EstSansSortie(bool AStrict) override;

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
};

}  // namespace ql
