#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <span>
#include <vector>

#include "framework/invocation/interlocuteurs/ConcentrateurDInterface.h"
#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql::test_ConcentrateurDInterface {
namespace {

struct TPointGenere {
  int32_t X;
  int32_t Y;
  int32_t Z;
};
QL_ARTICLE(TPointGenere, X, Y, Z)

class TObjetGenere : public TObjetInterfacable {
  QL_CLASSE(TObjetGenere, TObjetInterfacable)

 public:
  TObjetGenere() : TObjetInterfacable(false) {}
  int32_t Marque = 0;
};

class TAutreObjetGenere : public TObjetInterfacable {
  QL_CLASSE(TAutreObjetGenere, TObjetInterfacable)

 public:
  TAutreObjetGenere() : TObjetInterfacable(false) {}
};

struct IRappelGenere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E51}");
  virtual int32_t Valeur() = 0;
};
QL_SERVICE_INVOCABLE(IRappelGenere, (Valeur))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IRappelGenere)

struct IServiceGenere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2B4D6F80-9A1C-4E3B-A5D7-C9E1F3A5B702}");
  virtual int32_t Additionner(double A, int32_t B, int64_t C) = 0;
  virtual String Decrire(const String& ATexte, const TPointGenere& APoint, TObjetGenere* AObjet) = 0;
  virtual void Echanger(IPtr<IRappelGenere>& ARappel, std::vector<int32_t>& AValeurs) = 0;
  virtual int64_t Sommer(std::span<const int32_t> AValeurs, std::span<const IPtr<IRappelGenere>> ARappels) = 0;
  virtual void Lister(int32_t ANombre, std::vector<IPtr<IRappelGenere>>& ARappels) = 0;
  virtual IPtr<IRappelGenere> Fabriquer(int32_t AValeur) = 0;
  virtual bool Joindre(const std::vector<std::vector<String>>& ALignes, String& ATexte) = 0;
  virtual void Signaler(const IPtr<IRappelGenere>& ARappel) = 0;
};
QL_SERVICE_INVOCABLE(IServiceGenere, (Additionner, "A, B, C"), (Decrire, "ATexte, APoint, AObjet"),
                     (Echanger, "ARappel, AValeurs"), (Sommer, "AValeurs, ARappels"), (Lister, "ANombre, out ARappels"),
                     (Fabriquer, "AValeur"), (Joindre, "ALignes, out ATexte"), (Signaler, "ARappel"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceGenere)

QL_ENUMERATION(TypeCouleurGeneree, cgRouge, cgVert, cgBleu)

// An interface derived from another: the inherited method comes first.
struct IServiceDerive : virtual IRappelGenere {
  static constexpr TGUID IID = QL_GUID("{9E8D7C6B-5A49-4382-B1C0-D9E8F7A6B5C4}");
  virtual TypeCouleurGeneree Melanger(TypeCouleurGeneree A, TSetOf<TypeCouleurGeneree> AAutres, const TGUID& AGuid,
                                      TGUID& ACopie) = 0;
  virtual TSetOf<TypeCouleurGeneree> Completer(TSetOf<TypeCouleurGeneree>& AEnsemble) = 0;
  virtual int32_t Permuter(TTableauStatique<IPtr<IRappelGenere>, 2>& ARappels,
                           TTableauStatique<int32_t, 2> ANombres) = 0;
};
QL_SERVICE_INVOCABLE(IServiceDerive, (Valeur), (Melanger, "A, AAutres, AGuid, out ACopie"), (Completer, "AEnsemble"),
                     (Permuter, "ARappels, ANombres"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDerive)

// Values passed by value that are objects: a text and a record holding one.
struct TFicheGeneree {
  int32_t Numero;
  String Nom;
};
QL_ARTICLE(TFicheGeneree, Numero, Nom)

struct IServiceValeursGenere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4D2A6B81-0C3E-4F57-9A1B-E6C8D0F2A314}");
  virtual String Joindre(String ATexte, TFicheGeneree AFiche) = 0;
};
QL_SERVICE_INVOCABLE(IServiceValeursGenere, (Joindre, "ATexte, AFiche"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceValeursGenere)

// Sixteen texts by value, each an object of its own in the block, on both
// sides; a call that raises ends every one of them.
struct IServiceLongGenere : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{F72C5813-35FA-4242-9C66-EC8CF27E4DF2}");
  virtual String Assembler(String A0, String A1, String A2, String A3, String A4, String A5, String A6, String A7, String A8, String A9, String A10, String A11, String A12, String A13, String A14, String A15) = 0;
};
QL_SERVICE_INVOCABLE(IServiceLongGenere, (Assembler, "A0, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A12, A13, A14, A15"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceLongGenere)

constexpr int32_t kAdditionner = 3, kDecrire = 4, kEchanger = 5, kSommer = 6, kLister = 7, kFabriquer = 8, kJoindre = 9,
                  kSignaler = 10;

class TRappelGenere : public TImplemente<TObjetInterfacable, IRappelGenere> {
 public:
  explicit TRappelGenere(int32_t AValeur) : TImplemente(true), FValeur(AValeur) {}
  int32_t Valeur() override { return FValeur; }

 private:
  int32_t FValeur;
};

IPtr<IRappelGenere> Rappel(int32_t AValeur) { return Creer<TRappelGenere>(AValeur); }

// The real implementation the concentrator forwards to.
class TServiceReel : public TImplemente<TObjetInterfacable, IServiceGenere> {
 public:
  TServiceReel() : TImplemente(true) {}

  int32_t Additionner(double A, int32_t B, int64_t C) override {
    RecuA = A;
    return static_cast<int32_t>(A * 2) + B + static_cast<int32_t>(C);
  }
  String Decrire(const String& ATexte, const TPointGenere& APoint, TObjetGenere* AObjet) override {
    return ATexte + u":" + Utf8VersString(std::to_string(APoint.X + APoint.Y + APoint.Z)) + u":" +
           Utf8VersString(std::to_string(AObjet ? AObjet->Marque : -1));
  }
  void Echanger(IPtr<IRappelGenere>& ARappel, std::vector<int32_t>& AValeurs) override {
    AValeurs.push_back(ARappel ? ARappel->Valeur() : -1);
    ARappel = Rappel(static_cast<int32_t>(AValeurs.size()));
  }
  int64_t Sommer(std::span<const int32_t> AValeurs, std::span<const IPtr<IRappelGenere>> ARappels) override {
    int64_t somme = 0;
    for (int32_t v : AValeurs) somme += v;
    for (const auto& r : ARappels) somme += 1000 * r->Valeur();
    return somme;
  }
  void Lister(int32_t ANombre, std::vector<IPtr<IRappelGenere>>& ARappels) override {
    ARappels.clear();
    for (int32_t i = 0; i < ANombre; ++i) ARappels.push_back(Rappel(i * 10));
  }
  IPtr<IRappelGenere> Fabriquer(int32_t AValeur) override {
    if (AValeur < 0) throw EArgumentException(u"négatif");
    return Rappel(AValeur);
  }
  bool Joindre(const std::vector<std::vector<String>>& ALignes, String& ATexte) override {
    ATexte.clear();
    for (const auto& ligne : ALignes) {
      for (const auto& cellule : ligne) ATexte += cellule + u",";
      ATexte += u";";
    }
    return !ALignes.empty();
  }
  void Signaler(const IPtr<IRappelGenere>& ARappel) override { Signale = ARappel ? ARappel->Valeur() : -1; }

  double RecuA = 0;
  int32_t Signale = 0;
};

class TServiceDerive : public TImplemente<TObjetInterfacable, IServiceDerive> {
 public:
  TServiceDerive() : TImplemente(true) {}
  int32_t Valeur() override { return 17; }
  TypeCouleurGeneree Melanger(TypeCouleurGeneree A, TSetOf<TypeCouleurGeneree> AAutres, const TGUID& AGuid,
                              TGUID& ACopie) override {
    ACopie = AGuid;
    return AAutres.Contient(A) ? cgBleu : cgVert;
  }
  TSetOf<TypeCouleurGeneree> Completer(TSetOf<TypeCouleurGeneree>& AEnsemble) override {
    const TSetOf<TypeCouleurGeneree> avant = AEnsemble;
    AEnsemble.Inclure(cgBleu);
    return avant;
  }
  int32_t Permuter(TTableauStatique<IPtr<IRappelGenere>, 2>& ARappels, TTableauStatique<int32_t, 2> ANombres) override {
    std::swap(ARappels[0], ARappels[1]);
    return ARappels[0]->Valeur() * 1000 + ARappels[1]->Valeur() * 100 + ANombres[0] + ANombres[1];
  }
};

// Records the blocks it receives and forwards them to a real implementation
// when one is set, or hands them to a test hook.
class TConcentrateurTest : public TConcentrateurDInterface {
 public:
  std::function<void(int32_t, uint8_t*)> SurAppel;
  IPtr<IServiceGenere> Reel;
  std::vector<int32_t> Numeros;

  int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override {
    if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
    Numeros.push_back(ANumeroMethode);
    if (SurAppel) SurAppel(ANumeroMethode, AAppel);
    if (Reel) {
      const int64_t registre = Transmettre(static_cast<IInterface*>(Reel.Get()), ANumeroMethode, AAppel);
      if (GetDescription()->GetMethode(ANumeroMethode)->ResultatDansRegistre())
        std::memcpy(AAppel, &registre, sizeof registre);
    }
    return GetDescription()->GetMethode(ANumeroMethode)->TaillePile;
  }
};

template <class T>
T LireDansBloc(const uint8_t* ABloc, int32_t AOffset) {
  T valeur;
  std::memcpy(&valeur, ABloc + AOffset, sizeof valeur);
  return valeur;
}

template <class T>
T* PointeurDansBloc(const uint8_t* ABloc, int32_t AOffset) {
  return LireDansBloc<T*>(ABloc, AOffset);
}

int32_t CompteurDe(IInterface* AObjet) {
  AObjet->_AddRef();
  return AObjet->_Release();
}

class ConcentrateurDInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    Description = TInfoServiceInvocableAuto::Create<IServiceGenere>();
    Concentrateur = Nouveau<TConcentrateurTest>();
    Concentrateur->Initialiser(Description);
    Service = Interroger<IServiceGenere>(Concentrateur->GetInterfaceGeneree());
    ASSERT_TRUE(Service);
  }
  void TearDown() override {
    Service = nullptr;
    Concentrateur->Reel = nullptr;
    EXPECT_EQ(Concentrateur->CompteurReferences(), 0);
    Concentrateur->Free();
  }

  TInfoParametreServiceInvocable& Parametre(int32_t AMethode, int32_t AIndice) {
    return *Description->GetMethode(AMethode)->GetParametre(AIndice);
  }

  IPtr<TInfoServiceInvocable> Description;
  TConcentrateurTest* Concentrateur = nullptr;
  IPtr<IServiceGenere> Service;
};

// ---- The calling side: the block as the description lays it out ----

TEST_F(ConcentrateurDInterface, RegisterArgumentsAndResultInTheBlock) {
  const TInfoMethodeServiceInvocable& methode = *Description->GetMethode(kAdditionner);
  EXPECT_EQ(methode.MasqueSse, 2);  // the Double is the second argument
  Concentrateur->SurAppel = [&](int32_t, uint8_t* ABloc) {
    EXPECT_EQ(PointeurDansBloc<IInterface>(ABloc, 24), static_cast<IInterface*>(Service.Get()));
    EXPECT_EQ(Parametre(kAdditionner, 1).Offset, 32);
    EXPECT_EQ(LireDansBloc<double>(ABloc, 32), 2.5);
    EXPECT_EQ(LireDansBloc<int32_t>(ABloc, Parametre(kAdditionner, 2).Offset), -7);
    EXPECT_EQ(LireDansBloc<int64_t>(ABloc, Parametre(kAdditionner, 3).Offset), int64_t{1} << 40);
    // Only the result's own bytes count.
    const uint64_t registre = 0xDEADBEEF0000002AULL;
    std::memcpy(ABloc, &registre, sizeof registre);
  };
  EXPECT_EQ(Service->Additionner(2.5, -7, int64_t{1} << 40), 42);
  EXPECT_EQ(Concentrateur->Numeros, std::vector<int32_t>{kAdditionner});
}

TEST_F(ConcentrateurDInterface, ReferencesObjectsAndResultPointerInTheBlock) {
  const String texte = u"abc";
  const TPointGenere point{1, 2, 3};
  TObjetGenere* objet = Nouveau<TObjetGenere>();
  Concentrateur->SurAppel = [&](int32_t, uint8_t* ABloc) {
    // const String& and a 12-byte record by reference: the caller's own values.
    EXPECT_EQ(PointeurDansBloc<const String>(ABloc, Parametre(kDecrire, 1).Offset), &texte);
    EXPECT_EQ(PointeurDansBloc<const TPointGenere>(ABloc, Parametre(kDecrire, 2).Offset), &point);
    // An object pointer by value, as a TObject*.
    EXPECT_EQ(LireDansBloc<TObject*>(ABloc, Parametre(kDecrire, 3).Offset), static_cast<TObject*>(objet));
    // A String result: its address at parameter 0's offset.
    ASSERT_FALSE(Description->GetMethode(kDecrire)->ResultatDansRegistre());
    String* resultat = PointeurDansBloc<String>(ABloc, Parametre(kDecrire, 0).Offset);
    ASSERT_NE(resultat, nullptr);
    *resultat = u"résultat";
  };
  EXPECT_EQ(Service->Decrire(texte, point, objet), u"résultat");
  objet->Free();
}

TEST_F(ConcentrateurDInterface, ConvertedFormsInTheBlock) {
  IPtr<IRappelGenere> rappel = Rappel(5);
  std::vector<int32_t> valeurs{1, 2, 3};
  Concentrateur->SurAppel = [&](int32_t, uint8_t* ABloc) {
    // IPtr<I> as IPtr<IInterface>, std::vector as a counted block.
    auto* interface = PointeurDansBloc<IPtr<IInterface>>(ABloc, Parametre(kEchanger, 0).Offset);
    EXPECT_EQ(interface->Get(), static_cast<IInterface*>(rappel.Get()));
    void* bloc = *PointeurDansBloc<void*>(ABloc, Parametre(kEchanger, 1).Offset);
    ASSERT_EQ(NombreElementsTableauDynamique(bloc), 3);
    EXPECT_EQ(static_cast<int32_t*>(bloc)[2], 3);
    // New values written back as the generic proxy does.
    *interface = IPtr<IInterface>(Rappel(9));
    auto* tableau = dynamic_cast<TSerialisateurParametreTableauDynamique*>(Parametre(kEchanger, 1).Serialisateur.Get());
    void* nouveau = tableau->AllouerTableau(1);
    static_cast<int32_t*>(nouveau)[0] = 77;
    tableau->CopierValeur(&nouveau, PointeurDansBloc<void*>(ABloc, Parametre(kEchanger, 1).Offset), false);
    tableau->ChangerCompteur(nouveau, -1, false);
  };
  Service->Echanger(rappel, valeurs);
  EXPECT_EQ(rappel->Valeur(), 9);
  EXPECT_EQ(valeurs, std::vector<int32_t>{77});

  // An open array: data pointer and high bound, by value.
  const int32_t nombres[] = {4, 5};
  Concentrateur->SurAppel = [&](int32_t, uint8_t* ABloc) {
    const auto tableau = LireDansBloc<TypeTableauOuvert>(ABloc, Parametre(kSommer, 1).Offset);
    EXPECT_EQ(tableau.Donnees, nombres);
    EXPECT_EQ(tableau.Haut, 1);
    const auto rappels = LireDansBloc<TypeTableauOuvert>(ABloc, Parametre(kSommer, 2).Offset);
    EXPECT_EQ(rappels.Haut, -1);
  };
  Service->Sommer(nombres, {});
}

// ---- Round trip: calling side, block, serving side, real implementation ----

TEST_F(ConcentrateurDInterface, ForwardedCallsConvertBothWays) {
  auto reel = Creer<TServiceReel>();
  Concentrateur->Reel = reel;

  EXPECT_EQ(Service->Additionner(1.25, 10, 100), 112);
  EXPECT_EQ(reel->RecuA, 1.25);

  TObjetGenere* objet = Nouveau<TObjetGenere>();
  objet->Marque = 8;
  EXPECT_EQ(Service->Decrire(u"été", TPointGenere{1, 2, 3}, objet), u"été:6:8");
  EXPECT_EQ(Service->Decrire(u"x", TPointGenere{}, nullptr), u"x:0:-1");
  objet->Free();

  IPtr<IRappelGenere> rappel = Rappel(5);
  std::vector<int32_t> valeurs{1};
  Service->Echanger(rappel, valeurs);
  EXPECT_EQ(valeurs, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(rappel->Valeur(), 2);

  const int32_t nombres[] = {1, 2, 3};
  const IPtr<IRappelGenere> rappels[] = {Rappel(4), Rappel(6)};
  EXPECT_EQ(Service->Sommer(nombres, rappels), 10006);
  EXPECT_EQ(Service->Sommer({}, {}), 0);

  std::vector<IPtr<IRappelGenere>> liste{Rappel(99)};
  Service->Lister(3, liste);
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[2]->Valeur(), 20);
  for (const auto& element : liste) EXPECT_EQ(CompteurDe(element.Get()), 1);

  IPtr<IRappelGenere> fabrique = Service->Fabriquer(31);
  ASSERT_TRUE(fabrique);
  EXPECT_EQ(fabrique->Valeur(), 31);
  EXPECT_EQ(CompteurDe(fabrique.Get()), 1);

  String texte = u"ancien";
  EXPECT_TRUE(Service->Joindre({{u"a", u"b"}, {}, {u"ç"}}, texte));
  EXPECT_EQ(texte, u"a,b,;;ç,;");
  EXPECT_FALSE(Service->Joindre({}, texte));
  EXPECT_EQ(texte, u"");

  // A const IPtr& laid by value in the block.
  EXPECT_FALSE(Parametre(kSignaler, 0).Modes.Contient(mpParReference));
  Service->Signaler(Rappel(12));
  EXPECT_EQ(reel->Signale, 12);
  Service->Signaler(nullptr);
  EXPECT_EQ(reel->Signale, -1);
}

TEST_F(ConcentrateurDInterface, ServingSideFromABlockLaidOutByTheDescription) {
  // As the generic proxy's serving side does: values by value or by
  // address, a zero-filled block of TaillePile + 24 bytes.
  auto reel = Creer<TServiceReel>();
  IInterface* interface = static_cast<IServiceGenere*>(reel.Get());
  {
    std::vector<uint8_t> bloc(static_cast<size_t>(Description->GetMethode(kAdditionner)->TaillePile) + 24);
    const double a = -3.5;
    const int32_t b = 1;
    const int64_t c = 0;
    std::memcpy(bloc.data() + Parametre(kAdditionner, 1).Offset, &a, sizeof a);
    std::memcpy(bloc.data() + Parametre(kAdditionner, 2).Offset, &b, sizeof b);
    std::memcpy(bloc.data() + Parametre(kAdditionner, 3).Offset, &c, sizeof c);
    const int64_t registre = Concentrateur->Transmettre(interface, kAdditionner, bloc.data());
    EXPECT_EQ(reel->RecuA, -3.5);
    EXPECT_EQ(static_cast<int32_t>(registre), -6);
    EXPECT_EQ(PointeurDansBloc<IInterface>(bloc.data(), 24), interface);
  }
  {
    std::vector<uint8_t> bloc(static_cast<size_t>(Description->GetMethode(kFabriquer)->TaillePile) + 24);
    const int32_t valeur = 4;
    IPtr<IInterface> resultat;
    std::memcpy(bloc.data() + Parametre(kFabriquer, 1).Offset, &valeur, sizeof valeur);
    Parametre(kFabriquer, 0).PlacerAdresseDansPile(bloc.data(), &resultat);
    EXPECT_EQ(Concentrateur->Transmettre(interface, kFabriquer, bloc.data()), 0);
    EXPECT_EQ(Interroger<IRappelGenere>(resultat)->Valeur(), 4);
  }
  {
    // An object of another class than the declared one is refused.
    std::vector<uint8_t> bloc(static_cast<size_t>(Description->GetMethode(kDecrire)->TaillePile) + 24);
    const String texte = u"t";
    const TPointGenere point{};
    String resultat;
    TAutreObjetGenere* autre = Nouveau<TAutreObjetGenere>();
    TObject* objet = autre;
    Parametre(kDecrire, 0).PlacerAdresseDansPile(bloc.data(), &resultat);
    Parametre(kDecrire, 1).PlacerAdresseDansPile(bloc.data(), const_cast<String*>(&texte));
    Parametre(kDecrire, 2).PlacerAdresseDansPile(bloc.data(), const_cast<TPointGenere*>(&point));
    std::memcpy(bloc.data() + Parametre(kDecrire, 3).Offset, &objet, sizeof objet);
    EXPECT_THROW(Concentrateur->Transmettre(interface, kDecrire, bloc.data()), EInvalidCast);
    autre->Free();
  }
  std::vector<uint8_t> bloc(64);
  EXPECT_THROW(Concentrateur->Transmettre(interface, 0, bloc.data()), EArgumentOutOfRangeException);
  EXPECT_THROW(Concentrateur->Transmettre(interface, 11, bloc.data()), EArgumentOutOfRangeException);
  // An object that does not implement the interface.
  auto rappel = Rappel(1);
  EXPECT_THROW(Concentrateur->Transmettre(rappel.Get(), kAdditionner, bloc.data()), EInvalidCast);
}

TEST(ConcentrateurDInterfaceValeurs, ValuesByValueAreObjectsOfTheirOwnInTheBlock) {
  class TServiceValeurs : public TImplemente<TObjetInterfacable, IServiceValeursGenere> {
   public:
    TServiceValeurs() : TImplemente(true) {}
    String Joindre(String ATexte, TFicheGeneree AFiche) override {
      return ATexte + u"/" + Utf8VersString(std::to_string(AFiche.Numero)) + u"/" + AFiche.Nom;
    }
  };
  // Changes the values in the block before forwarding it: they are the
  // block's own objects, so the caller's values and the generated method's
  // arguments stay as they were, and each text is freed once.
  class TConcentrateurValeurs : public TConcentrateurDInterface {
   public:
    IPtr<IServiceValeursGenere> Reel = Creer<TServiceValeurs>();
    int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override {
      if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
      const TInfoMethodeServiceInvocable& methode = *GetDescription()->GetMethode(ANumeroMethode);
      EXPECT_FALSE(methode.GetParametre(1)->Modes.Contient(mpParReference));
      EXPECT_FALSE(methode.GetParametre(2)->Modes.Contient(mpParReference));
      auto* texte = std::launder(reinterpret_cast<String*>(AAppel + methode.GetParametre(1)->Offset));
      auto* fiche = std::launder(reinterpret_cast<TFicheGeneree*>(AAppel + methode.GetParametre(2)->Offset));
      *texte += u", prolongé assez pour changer de mémoire";
      fiche->Nom += u", prolongé assez pour changer de mémoire";
      fiche->Numero += 1;
      Transmettre(static_cast<IInterface*>(Reel.Get()), ANumeroMethode, AAppel);
      return methode.TaillePile;
    }
  };
  auto concentrateur = CreerPossede<TConcentrateurValeurs>();
  concentrateur->Initialiser(TInfoServiceInvocableAuto::Create<IServiceValeursGenere>());
  {
    IPtr<IServiceValeursGenere> service = Interroger<IServiceValeursGenere>(concentrateur->GetInterfaceGeneree());
    ASSERT_TRUE(service);
    const String texte = u"un texte bien plus long que le tampon d'une petite chaîne";
    const TFicheGeneree fiche{4, u"une fiche dont le nom dépasse lui aussi ce tampon"};
    EXPECT_EQ(service->Joindre(texte, fiche), texte + u", prolongé assez pour changer de mémoire/5/" + fiche.Nom +
                                                  u", prolongé assez pour changer de mémoire");
    EXPECT_EQ(texte, u"un texte bien plus long que le tampon d'une petite chaîne");
    EXPECT_EQ(fiche.Numero, 4);
    EXPECT_EQ(fiche.Nom, u"une fiche dont le nom dépasse lui aussi ce tampon");
  }
  concentrateur->Reel = nullptr;
}

TEST(ConcentrateurDInterfaceLong, ManyTextsCrossBothSidesAndAFailedCallLeaksNothing) {
  class TServiceLong : public TImplemente<TObjetInterfacable, IServiceLongGenere> {
   public:
    TServiceLong() : TImplemente(true) {}
    String Assembler(String A0, String A1, String A2, String A3, String A4, String A5, String A6, String A7, String A8, String A9, String A10, String A11, String A12, String A13, String A14, String A15) override {
      if (A0 == u"erreur") throw EArgumentException(A15);
      return A0 + u"," + A1 + u"," + A2 + u"," + A3 + u"," + A4 + u"," + A5 + u"," + A6 + u"," + A7 + u"," + A8 + u"," + A9 + u"," + A10 + u"," + A11 + u"," + A12 + u"," + A13 + u"," + A14 + u"," + A15;
    }
  };
  class TConcentrateurLong : public TConcentrateurDInterface {
   public:
    IPtr<IServiceLongGenere> Reel = Creer<TServiceLong>();
    int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override {
      if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
      Transmettre(static_cast<IInterface*>(Reel.Get()), ANumeroMethode, AAppel);
      return GetDescription()->GetMethode(ANumeroMethode)->TaillePile;
    }
  };
  auto concentrateur = CreerPossede<TConcentrateurLong>();
  concentrateur->Initialiser(TInfoServiceInvocableAuto::Create<IServiceLongGenere>());
  {
    IPtr<IServiceLongGenere> service = Interroger<IServiceLongGenere>(concentrateur->GetInterfaceGeneree());
    ASSERT_TRUE(service);
    const String texteLong = u"un texte assez long pour ne pas tenir dans le tampon d'une petite chaîne";
    EXPECT_EQ(service->Assembler(u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l", u"m", u"n",
                                 u"o", texteLong),
              u"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o," + texteLong);
    try {
      service->Assembler(u"erreur", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", texteLong);
      ADD_FAILURE() << "the implementation's exception did not reach the caller";
    } catch (const EArgumentException& AErreur) {
      EXPECT_EQ(AErreur.Message(), texteLong);
    }
  }
  concentrateur->Reel = nullptr;
}

TEST(ConcentrateurDInterfaceDerive, InheritedMethodsEnumerationsSetsAndGuids) {
  class TConcentrateurDerive : public TConcentrateurDInterface {
   public:
    IPtr<IServiceDerive> Reel = Creer<TServiceDerive>();
    int32_t TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) override {
      if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
      const int64_t registre = Transmettre(static_cast<IInterface*>(Reel.Get()), ANumeroMethode, AAppel);
      std::memcpy(AAppel, &registre, sizeof registre);
      return GetDescription()->GetMethode(ANumeroMethode)->TaillePile;
    }
  };
  auto concentrateur = CreerPossede<TConcentrateurDerive>();
  concentrateur->Initialiser(TInfoServiceInvocableAuto::Create<IServiceDerive>());
  {
    IPtr<IServiceDerive> service = Interroger<IServiceDerive>(concentrateur->GetInterfaceGeneree());
    ASSERT_TRUE(service);
    EXPECT_EQ(service->Valeur(), 17);
    const TGUID guid = IServiceGenere::IID;
    TGUID copie{};
    EXPECT_EQ(service->Melanger(cgVert, {cgVert, cgBleu}, guid, copie), cgBleu);
    EXPECT_EQ(copie, guid);
    EXPECT_EQ(service->Melanger(cgRouge, {cgVert}, guid, copie), cgVert);
    // A set: one byte in the frame, by reference for a var parameter.
    TSetOf<TypeCouleurGeneree> ensemble{cgRouge};
    EXPECT_EQ(service->Completer(ensemble), (TSetOf<TypeCouleurGeneree>{cgRouge}));
    EXPECT_EQ(ensemble, (TSetOf<TypeCouleurGeneree>{cgRouge, cgBleu}));
    // Static arrays: interface references converted one by one both ways,
    // integers as they are.
    TTableauStatique<IPtr<IRappelGenere>, 2> rappels{{Rappel(3), Rappel(5)}};
    EXPECT_EQ(service->Permuter(rappels, {{10, 20}}), 5330);
    EXPECT_EQ(rappels[0]->Valeur(), 5);
    EXPECT_EQ(rappels[1]->Valeur(), 3);
    for (const auto& rappel : rappels) EXPECT_EQ(CompteurDe(rappel.Get()), 1);
  }
  concentrateur->Reel = nullptr;
}

// ---- Errors reach the caller, temporaries are released ----

TEST_F(ConcentrateurDInterface, ExceptionOfTheCallReachesTheCallerLeakingNothing) {
  IPtr<IRappelGenere> rappel = Rappel(5);
  std::vector<int32_t> valeurs{1, 2, 3};
  std::vector<IPtr<IRappelGenere>> liste{Rappel(1), Rappel(2)};
  const IPtr<IRappelGenere> rappels[] = {Rappel(4)};
  Concentrateur->SurAppel = [](int32_t, uint8_t*) { throw EAbort(u"coupé"); };
  EXPECT_THROW(Service->Echanger(rappel, valeurs), EAbort);
  EXPECT_THROW(Service->Sommer(valeurs, rappels), EAbort);
  EXPECT_THROW(Service->Lister(2, liste), EAbort);
  EXPECT_THROW(Service->Fabriquer(3), EAbort);
  String texte = u"inchangé";
  EXPECT_THROW(Service->Joindre({{u"une chaîne assez longue pour être sur le tas"}}, texte), EAbort);
  EXPECT_EQ(texte, u"inchangé");
  // The caller's values are untouched and hold their only references.
  EXPECT_EQ(valeurs, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(CompteurDe(rappel.Get()), 1);
  EXPECT_EQ(CompteurDe(rappels[0].Get()), 1);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(CompteurDe(liste[1].Get()), 1);

  // An exception of the real implementation, through Transmettre.
  Concentrateur->SurAppel = nullptr;
  Concentrateur->Reel = Creer<TServiceReel>();
  EXPECT_THROW(Service->Fabriquer(-1), EArgumentException);
}

// ---- IInterface through the generated interface ----

TEST_F(ConcentrateurDInterface, IInterfaceMethodsActOnTheConcentratorsCount) {
  const int32_t avant = Concentrateur->CompteurReferences();
  EXPECT_EQ(Service->_AddRef(), avant + 1);
  EXPECT_EQ(Concentrateur->CompteurReferences(), avant + 1);
  EXPECT_EQ(Service->_Release(), avant);

  IPtr<IInterface> trouve;
  EXPECT_EQ(Service->QueryInterface(IServiceGenere::IID, trouve), S_OK);
  EXPECT_EQ(trouve.Get(), static_cast<IInterface*>(Service.Get()));
  EXPECT_EQ(Concentrateur->CompteurReferences(), avant + 1);
  EXPECT_EQ(Service->QueryInterface(IInterface::IID, trouve), S_OK);
  EXPECT_EQ(trouve.Get(), static_cast<IInterface*>(Concentrateur));
  EXPECT_EQ(Service->QueryInterface(IRappelGenere::IID, trouve), E_NOINTERFACE);
  EXPECT_FALSE(trouve);
  EXPECT_EQ(Concentrateur->CompteurReferences(), avant);
  // Nothing but the three base methods reached TraiterAppel's override.
  EXPECT_TRUE(Concentrateur->Numeros.empty());
}

TEST(ConcentrateurDInterfaceAgrege, ReferencesOnTheGeneratedInterfaceCountOnTheContainer) {
  // Stands for the generic proxy: answers queries for the described
  // interface with the generated one.
  class TConteneur : public TObjetInterfacable {
   public:
    TConteneur() : TObjetInterfacable(true) {}
    ~TConteneur() override { Concentrateur->Free(); }
    TConcentrateurDInterface* Concentrateur = Nouveau<TConcentrateurDInterface>();

   protected:
    bool ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) override {
      return TObjetInterfacable::ObtenirInterface(AIID, AReponse) || Concentrateur->RepondreInterfaceGeneree(AReponse);
    }
  };
  IPtr<IServiceGenere> service;
  {
    IPtr<TConteneur> conteneur = Creer<TConteneur>();
    conteneur->Concentrateur->AffecterConteneur(static_cast<IInterface*>(conteneur.Get()), true);
    conteneur->Concentrateur->Initialiser(TInfoServiceInvocableAuto::Create<IServiceGenere>());
    service = Interroger<IServiceGenere>(conteneur->Concentrateur->GetInterfaceGeneree());
    ASSERT_TRUE(service);
    EXPECT_EQ(conteneur->CompteurReferences(), 2);
    EXPECT_EQ(conteneur->Concentrateur->CompteurReferences(), 0);
    IPtr<IInterface> identite;
    EXPECT_EQ(service->QueryInterface(IInterface::IID, identite), S_OK);
    EXPECT_EQ(identite.Get(), static_cast<IInterface*>(conteneur.Get()));
    // The container, asked for the described interface, answers the
    // generated interface's own pointer.
    EXPECT_EQ(Interroger<IServiceGenere>(conteneur).Get(), service.Get());
  }
  // The generated interface keeps the container, and its concentrator, alive;
  // the base TraiterAppel answers 0 for declared methods: zero results.
  EXPECT_EQ(service->Additionner(1, 2, 3), 0);
  EXPECT_FALSE(service->Fabriquer(1));
  EXPECT_EQ(service->Decrire(u"a", {}, nullptr), u"");
  // The last reference, taken through the generated interface, frees the
  // container and with it the concentrator.
  service = nullptr;
}

// ---- Registration and descriptions that do not fit ----

TEST(ConcentrateurDInterfaceDescription, DeclarationsAreRegisteredByGuid) {
  const TDescripteurInterfaceGeneree* descripteur = TRegistreInterfacesGenerees::Trouver(IServiceGenere::IID);
  ASSERT_NE(descripteur, nullptr);
  EXPECT_STREQ(descripteur->Nom, "IServiceGenere");
  EXPECT_FALSE(TRegistreInterfacesGenerees::Enregistrer(*descripteur));
  EXPECT_EQ(TRegistreInterfacesGenerees::Trouver(QL_GUID("{00000000-1111-2222-3333-444444444444}")), nullptr);
}

TEST(ConcentrateurDInterfaceDescription, UnknownGuidHasNoGeneratedInterface) {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IRappelGenere>();
  description->GuidService = QL_GUID("{00000000-1111-2222-3333-444444444444}");
  auto concentrateur = CreerPossede<TConcentrateurDInterface>();
  concentrateur->Initialiser(description);
  EXPECT_FALSE(concentrateur->EstGeneree());
  EXPECT_FALSE(concentrateur->GetInterfaceGeneree());
  IPtr<IInterface> trouve;
  EXPECT_EQ(concentrateur->QueryInterface(description->GuidService, trouve), E_NOINTERFACE);
  uint8_t bloc[64] = {};
  auto rappel = Rappel(1);
  EXPECT_THROW(concentrateur->Transmettre(rappel.Get(), 3, bloc), ENotSupportedException);
  // Initialised once only.
  EXPECT_THROW(concentrateur->Initialiser(description), Exception);
}

// The description as a peer sends it and a client reads it back.
IPtr<TInfoServiceInvocable> CommeRecue(const IPtr<TInfoServiceInvocable>& ADescription,
                                       TypeClasseFormatSerialisation AFormat) {
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  ecrivain->EcrireObjet(IPtr<IInterface>(ADescription), AFormat);
  const auto octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  IPtr<IInfoServiceInvocable> lu =
      Interroger<IInfoServiceInvocable>(lecteur->LireObjet(AFormat, TInfoServiceInvocable::ClassInfo()));
  return IPtr<TInfoServiceInvocable>(dynamic_cast<TInfoServiceInvocable*>(lu.Get()));
}

TEST(ConcentrateurDInterfaceDescription, DescriptionsReadFromAPeerFit) {
  for (TypeClasseFormatSerialisation format : {TFSTout::Classe(), TFSSerialisationGeneriqueV1::Classe()}) {
    IPtr<TInfoServiceInvocable> recue = CommeRecue(TInfoServiceInvocableAuto::Create<IServiceGenere>(), format);
    ASSERT_TRUE(recue);
    auto concentrateur = CreerPossede<TConcentrateurTest>();
    concentrateur->Initialiser(recue);
    ASSERT_TRUE(concentrateur->EstGeneree());
    concentrateur->Reel = Creer<TServiceReel>();
    {
      IPtr<IServiceGenere> service = Interroger<IServiceGenere>(concentrateur->GetInterfaceGeneree());
      ASSERT_TRUE(service);
      TObjetGenere* objet = Nouveau<TObjetGenere>();
      EXPECT_EQ(service->Decrire(u"a", TPointGenere{1, 1, 1}, objet), u"a:3:0");
      objet->Free();
      std::vector<IPtr<IRappelGenere>> liste;
      service->Lister(2, liste);
      ASSERT_EQ(liste.size(), 2u);
      EXPECT_EQ(liste[1]->Valeur(), 10);
    }
    concentrateur->Reel = nullptr;
  }
}

String MessageDeRefus(const std::function<void(TInfoServiceInvocable&)>& AAlteration) {
  IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create<IServiceGenere>();
  AAlteration(*description);
  auto concentrateur = CreerPossede<TConcentrateurDInterface>();
  try {
    concentrateur->Initialiser(description);
  } catch (const Exception& e) {
    EXPECT_FALSE(concentrateur->EstGeneree());
    EXPECT_FALSE(concentrateur->GetDescription());
    return e.Message();
  }
  return u"accepté";
}

TEST(ConcentrateurDInterfaceDescription, RefusesDescriptionsThatDoNotFit) {
  auto serialisateur = [](TInfoServiceInvocable& D, int32_t AMethode, int32_t AParametre,
                          IPtr<ISerialisateurParametre> ASerialisateur) {
    D.GetMethode(AMethode)->GetParametre(AParametre)->SetSerialisateur(std::move(ASerialisateur));
    D.GetMethode(AMethode)->CalculerPile();
  };
  const auto refus = [](const char16_t* AMethode) {
    return String(u"La description du service IServiceGenere ne correspond pas à l'interface compilée (méthode ") +
           AMethode + u").";
  };
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable&) {}), u"accepté");
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable& D) { D.DimensionnerMethodes(D.NombreMethodes() - 1); }),
            u"La description du service IServiceGenere ne correspond pas à l'interface compilée (10 méthodes au "
            u"lieu de 11).");
  // A parameter whose serializer has another size.
  EXPECT_EQ(MessageDeRefus([&](TInfoServiceInvocable& D) {
              serialisateur(D, kAdditionner, 3, Creer<TSerialisateurParametreRaw>(4, 4));
            }),
            refus(u"Additionner"));
  // Same size, another kind: raw bytes for a text.
  EXPECT_EQ(MessageDeRefus([&](TInfoServiceInvocable& D) {
              serialisateur(D, kDecrire, 1, Creer<TSerialisateurParametreRaw>(static_cast<int32_t>(sizeof(String)), 8));
            }),
            refus(u"Decrire"));
  // A field of a record parameter of another size.
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable& D) {
              D.GetMethode(kDecrire)->ParametreDeChemin(u"APoint.Y")->SetSerialisateur(
                  Creer<TSerialisateurParametreRaw>(2, 2));
            }),
            refus(u"Decrire"));
  // An interface parameter of another interface.
  EXPECT_EQ(MessageDeRefus([&](TInfoServiceInvocable& D) {
              serialisateur(D, kSignaler, 0, Creer<TSerialisateurParametreInterface>(IServiceGenere::IID));
            }),
            refus(u"Signaler"));
  // A var parameter laid by value: the callee's change would stay in the block.
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable& D) {
              TInfoParametreServiceInvocable& p = *D.GetMethode(kEchanger)->GetParametre(1);
              p.ModesAPriori = {mpEntrant, mpSortant};
              D.GetMethode(kEchanger)->CalculerPile();
            }),
            refus(u"Echanger"));
  // A parameter removed, a procedure turned into a function.
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable& D) {
              D.GetMethode(kJoindre)->Parametres.Parametres.pop_back();
              D.GetMethode(kJoindre)->CalculerPile();
            }),
            refus(u"Joindre"));
  EXPECT_EQ(MessageDeRefus([](TInfoServiceInvocable& D) { D.GetMethode(kSignaler)->AvecValeurRetour = true; }),
            refus(u"Signaler"));
}

}  // namespace
}  // namespace ql::test_ConcentrateurDInterface
