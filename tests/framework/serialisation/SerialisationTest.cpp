/*
 * Checks which serialisation interface a format class calls on an object, and how objects are
 * found and created through meta-information. The fixture builds a participant that implements one
 * interface, has a format write and then read it, and compares the recorded calls with those
 * expected. A format may fall back to a more general interface, but it passes itself along
 * unchanged. The later tests look up registry entries and use an instance counter to show when a
 * reference or an explicit Free ends an object.
 */
#include "framework/serialisation/Serialisation.h"

#include <gtest/gtest.h>

#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql::test_Serialisation {
namespace {

// What a format asked of an object: which interface, with which format.
struct TAppel {
  const char* Interface;
  TypeClasseFormatSerialisation Format;
  bool Lecture;
  friend bool operator==(const TAppel&, const TAppel&) = default;
};

// The primary template has no definition, so a TParticipant on an interface without a
// specialization below fails to compile.
template <class I>
struct TNomInterface;
template <> struct TNomInterface<IFSTout> { static constexpr const char* Nom = "IFSTout"; };
template <> struct TNomInterface<IFSSerialisationGeneriqueV1> { static constexpr const char* Nom = "IFSSerialisationGeneriqueV1"; };
template <> struct TNomInterface<IFSSerialisationGeneriqueV1SousParametre> { static constexpr const char* Nom = "IFSSerialisationGeneriqueV1SousParametre"; };
template <> struct TNomInterface<IFSElements> { static constexpr const char* Nom = "IFSElements"; };

// An object that takes part in one format only and records the calls.
template <class I>
class TParticipant : public TImplemente<TObjetInterfacable, I> {
 public:
  // The vector is borrowed, not owned: it must outlive the participant, which appends to it on
  // each call.
  explicit TParticipant(std::vector<TAppel>* AAppels) : TImplemente<TObjetInterfacable, I>(true), FAppels(AAppels) {}
  void Serialiser(IFormatter&, TypeClasseFormatSerialisation AFormat) override {
    FAppels->push_back({TNomInterface<I>::Nom, AFormat, false});
  }
  void Deserialiser(IFormatter&, TypeClasseFormatSerialisation AFormat) override {
    FAppels->push_back({TNomInterface<I>::Nom, AFormat, true});
  }

 private:
  std::vector<TAppel>* FAppels;
};

// Takes part in the trace format and in everything.
class TTracable : public TImplemente<TObjetInterfacable, IFSPourTrace, IFSTout> {
 public:
  TTracable() : TImplemente(true) {}
  void Serialiser(IFormatter&, TypeClasseFormatSerialisation) override { ++FEcritures; }
  void Deserialiser(IFormatter&, TypeClasseFormatSerialisation) override { ++FLectures; }
  int FEcritures = 0;
  int FLectures = 0;
};

class FormatsSerialisation : public ::testing::Test {
 protected:
  template <class I>
  std::vector<TAppel> Appels(TypeClasseFormatSerialisation AFormat) {
    std::vector<TAppel> appels;
    // The temporary from Creer lasts until the end of the statement, so objet holds its own
    // reference before that first one is released.
    IPtr<IInterface> objet(static_cast<I*>(Creer<TParticipant<I>>(&appels).Get()));
    // Writing comes first, so a full result holds the write entry and then the read entry; a
    // format that finds no interface it accepts leaves the vector empty.
    AFormat->Serialiser(objet, *FFormateur);
    AFormat->Deserialiser(objet, *FFormateur);
    return appels;
  }

  // No stream is given, yet GetFlux() is used below, so the formatter provides one. googletest
  // builds a new fixture for each test, so no bytes carry over.
  IPtr<IBinaryFormatter> FFormateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
};

TEST_F(FormatsSerialisation, FallbackReachesTheMostGeneralInterfaceWithTheFormatAsked) {
  const auto sousParametre = TFSSerialisationGeneriqueV1SousParametre::Classe();
  EXPECT_EQ(Appels<IFSTout>(sousParametre),
            (std::vector<TAppel>{{"IFSTout", sousParametre, false}, {"IFSTout", sousParametre, true}}));
  EXPECT_EQ(Appels<IFSSerialisationGeneriqueV1>(sousParametre),
            (std::vector<TAppel>{{"IFSSerialisationGeneriqueV1", sousParametre, false},
                                 {"IFSSerialisationGeneriqueV1", sousParametre, true}}));
  const auto elements = TFSElements::Classe();
  EXPECT_EQ(Appels<IFSTout>(elements), (std::vector<TAppel>{{"IFSTout", elements, false}, {"IFSTout", elements, true}}));
  // A format only reaches the formats above it, never a more specific one.
  EXPECT_TRUE(Appels<IFSSerialisationGeneriqueV1SousParametre>(TFSSerialisationGeneriqueV1::Classe()).empty());
  EXPECT_TRUE(Appels<IFSElements>(TFSTout::Classe()).empty());
  EXPECT_TRUE(Appels<IFSSerialisationGeneriqueV1>(TFSElements::Classe()).empty());
  // Participants write nothing, so a size of zero shows that the formats add no bytes of their
  // own.
  EXPECT_EQ(FFormateur->GetFlux()->GetSize(), 0);
}

TEST_F(FormatsSerialisation, TraceFormatIsWrittenOnly) {
  IPtr<TTracable> tracable = Creer<TTracable>();
  // The object is handed over as IFSTout, so the format has to query it for IFSPourTrace. A count
  // of 1 then shows that having both interfaces does not cause two writes.
  IPtr<IInterface> objet(static_cast<IFSTout*>(tracable.Get()));
  TFSPourTrace::Classe()->Serialiser(objet, *FFormateur);
  TFSPourTrace::Classe()->Deserialiser(objet, *FFormateur);
  EXPECT_EQ(tracable->FEcritures, 1);
  EXPECT_EQ(tracable->FLectures, 0);

  // Without its own interface the trace falls back to everything on writing.
  std::vector<TAppel> appels = Appels<IFSTout>(TFSPourTrace::Classe());
  // Appels also asks for a read, so the single entry shows that the fallback is not used for
  // reading.
  EXPECT_EQ(appels, (std::vector<TAppel>{{"IFSTout", TFSPourTrace::Classe(), false}}));
}

TEST_F(FormatsSerialisation, ObjectsWithoutInterfacesAreSkipped) {
  TObject simple;
  // Both calls must return quietly for a plain TObject, since an exception would fail the test.
  SerialiserObjetAvecFormat(TFSTout::Classe(), &simple, *FFormateur);
  DeserialiserObjetAvecFormat(TFSTout::Classe(), &simple, *FFormateur);

  std::vector<TAppel> appels;
  IPtr<TParticipant<IFSTout>> participant = Creer<TParticipant<IFSTout>>(&appels);
  SerialiserObjetAvecFormat(TFSElements::Classe(), participant.Get(), *FFormateur);
  EXPECT_EQ(appels, (std::vector<TAppel>{{"IFSTout", TFSElements::Classe(), false}}));
}

TEST(MetaInfoInterfacesFormats, DeclaredUnderTheirNames) {
  for (const char16_t* nom : {u"IFSTout", u"IFSPourTrace", u"IFSSerialisationGeneriqueV1",
                              u"IFSSerialisationGeneriqueV1SousParametre", u"IFSElements",
                              u"IInstanciateurObjetSerialisable"}) {
    IPtr<IMetaInfo> entree = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    ASSERT_TRUE(entree) << StringVersUtf8(nom);
    EXPECT_EQ(entree->GetNom(), nom);
  }
  // The lookup by name ignores case, and the lookup by IID finds the same entry although another
  // name is passed with it.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"IFSTOUT"),
            TSingletonMetaInfo::GetMetaInfo(IFSTout::IID, u"ignoré"));
}

// ---- Serializable objects ----

class TCompteur : public TObjetSerialisable {
  QL_CLASSE(TCompteur, TObjetSerialisable)

 public:
  explicit TCompteur(bool ALiberer) : TObjetSerialisable(ALiberer) { ++FVivants; }
  // Counts live instances, so 0 means that every TCompteur made so far has been destroyed.
  static inline int FVivants = 0;

 protected:
  ~TCompteur() override { --FVivants; }
};

TEST(ObjetSerialisable, InstantiatorsFollowTheCallersOwnership) {
  IPtr<IMetaInfoClasse> entree = TObjetSerialisable::DeclarerMetaInfoClasse<TCompteur>();
  IPtr<IInstanciateurObjetSerialisable> instanciateur = Interroger<IInstanciateurObjetSerialisable>(entree);
  ASSERT_TRUE(instanciateur);

  // Created to go with its last reference.
  { IPtr<IInterface> objet(static_cast<IFSTout*>(instanciateur->InstancierObjet(true))); }
  EXPECT_EQ(TCompteur::FVivants, 0);

  // Instancier: created with false, its owner frees it.
  TObject* objet = Interroger<IInstanciateur>(entree)->Instancier();
  { IPtr<IInterface> reference(dynamic_cast<IInterface*>(objet)); }
  // The reference taken and dropped just above did not destroy the object, because it was created
  // with false.
  EXPECT_EQ(TCompteur::FVivants, 1);
  dynamic_cast<TObjetInterfacable*>(objet)->Free();
  EXPECT_EQ(TCompteur::FVivants, 0);
}

TEST(ObjetSerialisable, AnObjectDescribesItsClass) {
  IPtr<TCompteur> compteur = Creer<TCompteur>(true);
  IPtr<IAvecMetaInfoClasse> avec = Interroger<IAvecMetaInfoClasse>(IPtr<IInterface>(static_cast<IFSTout*>(compteur.Get())));
  ASSERT_TRUE(avec);
  // The class name comes back in upper case, unlike the interface names above, which keep their
  // declared case.
  EXPECT_EQ(avec->GetMetaInfoClasse()->GetNom(), u"TCOMPTEUR");
  EXPECT_EQ(avec->GetMetaInfoClasse()->GetClasse(), TCompteur::ClassInfo());
}

}  // namespace
}  // namespace ql::test_Serialisation
