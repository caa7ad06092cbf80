#include "framework/objets/ObjetInterfacable.h"

#include <gtest/gtest.h>

namespace ql::test_ObjetInterfacable {
namespace {

struct IVoiture : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B1D4C2A-0E55-4F39-9C1B-2D7A3E8F4A10}");
  virtual int Vitesse() = 0;
};

struct IGarage : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0C3E7B91-5A24-4D8E-A1F6-93B2C4D5E6F7}");
  virtual int Places() = 0;
};

// Counts destructions so that "destroyed exactly once" can be checked.
class TVoiture : public TImplemente<TObjetInterfacable, IVoiture> {
 public:
  TVoiture(bool ALiberer, int* ADestructions, bool ARefDansConstructeur = false)
      : TImplemente(ALiberer), FDestructions(ADestructions) {
    if (ARefDansConstructeur) IPtr<IVoiture> temporaire(this);
  }
  int Vitesse() override { return 90; }

  // Makes the destructor take and drop a reference on its own object.
  bool FRefDansDestructeur = false;

 protected:
  ~TVoiture() override {
    if (FRefDansDestructeur) IPtr<IVoiture> temporaire(this);
    ++*FDestructions;
  }

 private:
  int* FDestructions;
};

class TGarage : public TImplemente<TObjetInterfacable, IGarage> {
 public:
  explicit TGarage(int* ADestructions) : TImplemente(true), FDestructions(ADestructions) {}
  int Places() override { return 3; }

 protected:
  ~TGarage() override { ++*FDestructions; }

 private:
  int* FDestructions;
};

TEST(ObjetInterfacable, CreatedWithTrueGoesAtTheLastReleaseOnce) {
  int destructions = 0;
  {
    IPtr<IVoiture> voiture = Creer<TVoiture>(true, &destructions);
    IPtr<IVoiture> copie = voiture;
    EXPECT_EQ(voiture->Vitesse(), 90);
    copie = nullptr;
    EXPECT_EQ(destructions, 0);
  }
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, CreatedWithFalseStaysAtZeroAndIsFreedByItsOwner) {
  int destructions = 0;
  TVoiture* voiture = Nouveau<TVoiture>(false, &destructions);
  { IPtr<IVoiture> reference(voiture); }
  EXPECT_EQ(destructions, 0);
  EXPECT_EQ(voiture->CompteurReferences(), 0);
  voiture->Free();
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, ReferenceTakenInTheConstructorDoesNotFree) {
  int destructions = 0;
  IPtr<IVoiture> voiture = Creer<TVoiture>(true, &destructions, true);
  EXPECT_EQ(destructions, 0);
  voiture = nullptr;
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, FreeingAReferencedObjectIsRefusedAndLeavesItWhole) {
  int destructions = 0;
  TVoiture* voiture = Nouveau<TVoiture>(false, &destructions);
  IPtr<IVoiture> reference(voiture);
  try {
    voiture->Free();
    FAIL() << "destruction accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Erreur interne : tentative de destruction d'un objet de classe TVoiture référencé comme interface.");
  }
  EXPECT_EQ(destructions, 0);
  EXPECT_EQ(reference->Vitesse(), 90);
  reference = nullptr;
  voiture->Free();
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, DestructorReferencesNeverDestroyTwice) {
  int destructions = 0;
  IPtr<TVoiture> voiture = Creer<TVoiture>(true, &destructions);
  voiture->FRefDansDestructeur = true;
  voiture = nullptr;
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, DestructionBegunTwiceIsRefused) {
  // A destructor that frees its own object again gets the double-destruction error.
  struct TTemoin : TVoiture {
    TTemoin(int* ADestructions, String* AMessage) : TVoiture(false, ADestructions), FMessage(AMessage) {}
    ~TTemoin() override {
      try {
        Free();
      } catch (const Exception& e) {
        *FMessage = e.Message();
      }
    }
    String* FMessage;
  };
  int destructions = 0;
  String message;
  Nouveau<TTemoin>(&destructions, &message)->Free();
  EXPECT_EQ(message, u"Erreur interne : double destruction d'un objet de classe TTemoin.");
  EXPECT_EQ(destructions, 1);
}

TEST(ObjetInterfacable, QueryInterfaceAnswersListedInterfacesWithOneIdentity) {
  int destructions = 0;
  IPtr<IVoiture> voiture = Creer<TVoiture>(true, &destructions);
  IPtr<IInterface> identite;
  IPtr<IAvecConteneur> avecConteneur;
  ASSERT_TRUE(Supports<IInterface>(voiture, identite));
  ASSERT_TRUE(Supports<IAvecConteneur>(voiture, avecConteneur));
  EXPECT_EQ(identite.Get(), static_cast<IInterface*>(avecConteneur.Get()));
  EXPECT_EQ(identite.Get(), static_cast<IInterface*>(voiture.Get()));

  IPtr<IInterface> absent;
  EXPECT_EQ(voiture->QueryInterface(IGarage::IID, absent), E_NOINTERFACE);
  EXPECT_FALSE(absent);
}

// An outer object that aggregates an inner TVoiture, as containers do.
class TConteneur : public TImplemente<TObjetInterfacable, IGarage> {
 public:
  TConteneur(int* ADestructions, bool ADeleguer, int AReferencesAvant)
      : TImplemente(true), FDestructions(ADestructions) {
    FInterne = Nouveau<TVoiture>(false, ADestructions);
    for (int i = 0; i < AReferencesAvant; ++i) FInterne->_AddRef();
    FResultat = FInterne->AffecterConteneur(static_cast<IInterface*>(this), ADeleguer);
  }
  int Places() override { return 2; }
  TVoiture* FInterne;
  bool FResultat;

 protected:
  ~TConteneur() override {
    ++*FDestructions;
  }

 private:
  int* FDestructions;
};

TEST(ObjetInterfacable, AggregationHandsTheCountToTheContainer) {
  int destructions = 0;
  TConteneur* conteneur = Nouveau<TConteneur>(&destructions, true, 2);
  EXPECT_TRUE(conteneur->FResultat);
  EXPECT_EQ(conteneur->FInterne->CompteurReferences(), 0);
  EXPECT_EQ(conteneur->CompteurReferences(), 2);
  // A second aggregation changes nothing.
  EXPECT_FALSE(conteneur->FInterne->AffecterConteneur(static_cast<IInterface*>(conteneur), false));
  EXPECT_EQ(conteneur->CompteurReferences(), 2);

  // _Release on the inner object answers the container's count after the
  // release, its own temporary reference not counted.
  EXPECT_EQ(conteneur->FInterne->_Release(), 1);
  EXPECT_EQ(conteneur->CompteurReferences(), 1);
  TVoiture* interne = conteneur->FInterne;
  EXPECT_EQ(interne->_Release(), 0);
  // The last release freed the container; the inner object is its owner's to free.
  EXPECT_EQ(destructions, 1);
  interne->Free();
  EXPECT_EQ(destructions, 2);
}

// A container that is not an interfaced object counts for the objects
// aggregated into it too; a reference held by the object's class counts as
// one held by its interface.
TEST(ObjetInterfacable, AggregationIntoAnotherKindOfContainerAndReferencesByClass) {
  struct TConteneurSimple : IInterface {
    int32_t Compte = 0;
    HRESULT QueryInterface(const TGUID&, TReponseInterface&) override { return E_NOINTERFACE; }
    int32_t _AddRef() override { return ++Compte; }
    int32_t _Release() override { return --Compte; }
  } simple;
  int destructions = 0;
  TVoiture* interne = Nouveau<TVoiture>(true, &destructions);
  ASSERT_TRUE(interne->AffecterConteneur(&simple, false));
  {
    const IPtr<TVoiture> parClasse(interne);
    const IPtr<IVoiture> parInterface(interne);
    EXPECT_EQ(simple.Compte, 2);
    EXPECT_EQ(interne->CompteurReferences(), 0);
  }
  EXPECT_EQ(simple.Compte, 0);
  EXPECT_EQ(destructions, 0);  // an aggregated object goes with its container
  interne->Free();
  EXPECT_EQ(destructions, 1);

  TVoiture* seul = Nouveau<TVoiture>(true, &destructions);
  {
    IPtr<TVoiture> parClasse(seul);
    {
      const IPtr<IVoiture> parInterface(seul);
      EXPECT_EQ(seul->CompteurReferences(), 2);
    }
    EXPECT_EQ(seul->CompteurReferences(), 1);
  }
  EXPECT_EQ(destructions, 2);
}

TEST(ObjetInterfacable, DelegationAnswersTheContainersInterfaces) {
  for (const bool deleguer : {true, false}) {
    int destructions = 0;
    TConteneur* conteneur = Nouveau<TConteneur>(&destructions, deleguer, 0);
    IPtr<IGarage> garageExterne(conteneur);
    IPtr<IVoiture> voiture(conteneur->FInterne);
    IPtr<IGarage> garage;
    EXPECT_EQ(Supports<IGarage>(voiture, garage), deleguer);
    if (deleguer) {
      EXPECT_EQ(garage.Get(), garageExterne.Get());
      EXPECT_EQ(garage->Places(), 2);
    }
    EXPECT_EQ(conteneur->GetConteneur(), nullptr);
    EXPECT_EQ(static_cast<IInterface*>(conteneur->FInterne->GetConteneur().Get()),
              static_cast<IInterface*>(conteneur));
    garage = nullptr;
    TVoiture* interne = conteneur->FInterne;
    voiture = nullptr;
    garageExterne = nullptr;
    EXPECT_EQ(destructions, 1) << deleguer;
    interne->Free();
  }
}

// A query hands back the pointer to the asked interface itself, whoever
// answers: the object, or its container for an aggregated object that
// delegates. The interfaces' subobjects lie at different addresses, so a
// pointer answered for another interface would show.
TEST(ObjetInterfacable, QueryAnswersTheExactInterfacePointerThroughTheContainer) {
  int destructions = 0;
  TConteneur* conteneur = Nouveau<TConteneur>(&destructions, true, 0);
  IPtr<IGarage> garageExterne(conteneur);
  IPtr<IVoiture> voiture(conteneur->FInterne);
  ASSERT_NE(static_cast<void*>(static_cast<IGarage*>(conteneur)),
            static_cast<void*>(static_cast<IInterface*>(conteneur)));

  IPtr<IGarage> garage;
  ASSERT_TRUE(Supports<IGarage>(voiture, garage));
  EXPECT_EQ(garage.Get(), static_cast<IGarage*>(conteneur));
  IPtr<IAvecConteneur> avecConteneur;
  ASSERT_TRUE(Supports<IAvecConteneur>(voiture, avecConteneur));
  EXPECT_EQ(avecConteneur.Get(), static_cast<IAvecConteneur*>(conteneur));
  IPtr<IInterface> identite;
  ASSERT_TRUE(Supports<IInterface>(voiture, identite));
  EXPECT_EQ(identite.Get(), static_cast<IInterface*>(conteneur));
  // The run-time form answers the same object seen as IInterface.
  IPtr<IInterface> objet;
  EXPECT_EQ(voiture->QueryInterface(IGarage::IID, objet), S_OK);
  EXPECT_EQ(objet.Get(), static_cast<IInterface*>(conteneur));

  // Every reference answered counted on the container, and went back to it.
  garage = nullptr;
  avecConteneur = nullptr;
  identite = nullptr;
  objet = nullptr;
  EXPECT_EQ(conteneur->CompteurReferences(), 2);
  TVoiture* interne = conteneur->FInterne;
  voiture = nullptr;
  garageExterne = nullptr;
  EXPECT_EQ(destructions, 1);
  interne->Free();
}

// An answer holds only a pointer of the asked interface and is read back
// only as the interface it holds; what it refuses changes nothing and a
// reference it keeps goes with it.
TEST(ObjetInterfacable, AnAnswerRefusesAnotherInterface) {
  int destructions = 0;
  TConteneur* conteneur = Nouveau<TConteneur>(&destructions, false, 0);
  IPtr<IGarage> reference(conteneur);
  {
    TReponseInterface reponse(IVoiture::IID);
    EXPECT_FALSE(reponse.Repondre(static_cast<IGarage*>(conteneur)));
    EXPECT_FALSE(reponse.Repondre(static_cast<IInterface*>(conteneur)));
    EXPECT_FALSE(reponse.Repondre(static_cast<IVoiture*>(nullptr)));
    EXPECT_FALSE(reponse);
    EXPECT_EQ(conteneur->CompteurReferences(), 1);

    TReponseInterface garage(IGarage::IID);
    ASSERT_TRUE(garage.Repondre(static_cast<IGarage*>(conteneur)));
    EXPECT_EQ(conteneur->CompteurReferences(), 2);
    // An earlier answer is given again only for its own identifier.
    const TReponseInterface::TMemorisee memorisee = garage.Memoriser();
    EXPECT_FALSE(reponse.Repondre(memorisee));
    TReponseInterface encore(IGarage::IID);
    ASSERT_TRUE(encore.Repondre(memorisee));
    EXPECT_EQ(conteneur->CompteurReferences(), 3);
    EXPECT_EQ(encore.Prendre<IGarage>().Get(), static_cast<IGarage*>(conteneur));
    EXPECT_EQ(conteneur->CompteurReferences(), 2);

    // Read back as another interface: nil, the answer kept.
    EXPECT_FALSE(garage.Prendre<IVoiture>());
    EXPECT_FALSE(garage.Prendre<IInterface>());
    EXPECT_TRUE(garage);
  }
  EXPECT_EQ(conteneur->CompteurReferences(), 1);
  TVoiture* interne = conteneur->FInterne;
  reference = nullptr;
  EXPECT_EQ(destructions, 1);
  interne->Free();
}

TEST(ObjetInterfacable, LibererInItsThreeStates) {
  int destructions = 0;
  // Unreferenced: goes at once.
  Nouveau<TVoiture>(false, &destructions)->Liberer();
  EXPECT_EQ(destructions, 1);

  // Referenced: goes at the last release.
  TVoiture* voiture = Nouveau<TVoiture>(false, &destructions);
  IPtr<IVoiture> reference(voiture);
  voiture->Liberer();
  EXPECT_EQ(destructions, 1);
  reference = nullptr;
  EXPECT_EQ(destructions, 2);

  // During destruction: nothing.
  struct TLiberantSoiMeme : TVoiture {
    using TVoiture::TVoiture;
    ~TLiberantSoiMeme() override { Liberer(); }
  };
  Nouveau<TLiberantSoiMeme>(false, &destructions)->Free();
  EXPECT_EQ(destructions, 3);
}

TEST(ObjetInterfacable, OwnedObjectIsFreedWithItsOwner) {
  int destructions = 0;
  { TObjetPossede<TVoiture> voiture = CreerPossede<TVoiture>(false, &destructions); }
  EXPECT_EQ(destructions, 1);
}

}  // namespace
}  // namespace ql::test_ObjetInterfacable
