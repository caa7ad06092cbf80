/*
 * Checks that an exception survives the trip to bytes and back: one side raises and writes it, the
 * other reads it and raises it again. PayloadDe plays the first side, and Attraper, through
 * LeverLue, the second. Classes that cannot be serialized arrive as EExceptionRendueSerialisable
 * with their class name and message, while declared serializable ones come back as themselves.
 * Other tests feed altered bytes to the reader and check how the exceptions behave as interfaces
 * and how their classes are declared. Reading depends on the declarations that InitialisationTest
 * makes before the tests run.
 */
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_ExceptionSerialisable {

namespace {

using tests::Chaine;
using tests::Entier;
using tests::TOctets;
using tests::operator+;

// A declared serializable class that is no exception; counts its instances
// so that a test can tell that reading an exception never created one.
class TObjetCompte : public TObjetSerialisable {
  QL_CLASSE(TObjetCompte, TObjetSerialisable)

 public:
  explicit TObjetCompte(bool ALiberer = true) : TObjetSerialisable(ALiberer) { ++Instances; }
  static inline int Instances = 0;
};

// An exception of another subsystem, which writes one member of its own and
// reads the context its formatter carries.
class EExceptionDeTest : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionDeTest, EExceptionSerialisable)

 public:
  explicit EExceptionDeTest(String AMessage = String(), int32_t ACode = 0)
      : EExceptionSerialisable(std::move(AMessage)), FCode(ACode) {}

  int32_t Code() const { return FCode; }
  // These two record the context of the last write and the last read. They own nothing and are
  // only compared, so they must not be dereferenced once a test has let its context go.
  static inline IContexteSerialisation* ContexteEcrit = nullptr;
  static inline IContexteSerialisation* ContexteVu = nullptr;

  // The base part goes first and the code after it. Deserialiser has to read in the same order, or
  // the code would be taken from the bytes of the message.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EExceptionSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(FCode);
    ContexteEcrit = AFormateur.GetContexteSerialisation().Get();
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
    FCode = AFormateur.LireInteger();
    ContexteVu = AFormateur.GetContexteSerialisation().Get();
  }

 private:
  int32_t FCode;
};

// Declared by no one: can be written, not read back.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionNonDeclaree, EExceptionSerialisable)

struct TInitialisationTest {
  // Runs during the initialisation of the globals, so both names can be resolved when a test reads
  // them. EExceptionNonDeclaree is left out on purpose for
  // UndeclaredClassIsWrittenButCannotBeRead.
  TInitialisationTest() {
    QL_DECLARER_META_INFO_CLASSE(TObjetCompte);
    QL_DECLARER_META_INFO_CLASSE(EExceptionDeTest);
  }
} const InitialisationTest;

// Raises with ALever, catches as the serving side does, and answers the
// payload.
TOctets PayloadDe(const std::function<void()>& ALever) {
  try {
    ALever();
  } catch (const std::exception& e) {
    // The bytes are built inside the handler, while the exception caught by reference still
    // exists. If ALever returns normally, the failure is recorded and an empty payload is
    // answered.
    return ExceptionEnOctets(e);
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

// Reads a payload and raises it as the waiting caller does.
[[noreturn]] void LeverLue(const TOctets& AOctets) {
  std::unique_ptr<Exception> lue = ExceptionDepuisOctets(AOctets);
  // lue is destroyed as the stack unwinds, so the exception that reaches the handler has to be an
  // object of its own.
  LeverException(*lue);
}

// Reads the payload, raises it and answers a copy of what was caught. The handler would also take
// a class derived from E, hence the typeid comparison for the exact class. An exception unrelated
// to E passes through and fails the test. No return is needed after the handler, because LeverLue
// never returns.
template <class E>
E Attraper(const TOctets& AOctets) {
  try {
    LeverLue(AOctets);
  } catch (const E& e) {
    EXPECT_EQ(typeid(e), typeid(E));
    return e;
  }
}

TEST(ExceptionSerialisable, PlainExceptionTravelsAsRenderedInFiftyTwoBytes) {
  const TOctets octets = PayloadDe([] { throw Exception(u"abc"); });
  const TOctets attendu = Chaine("EEXCEPTIONRENDUESERIALISABLE") + Chaine("abc") + Chaine("Exception");
  // Each string takes 4 bytes for its count plus its text: (4 + 28) + (4 + 3) + (4 + 9) = 32 + 7 +
  // 13 = 52.
  ASSERT_EQ(attendu.size(), 52u);
  EXPECT_EQ(octets, attendu);

  const auto rendue = Attraper<EExceptionRendueSerialisable>(octets);
  EXPECT_EQ(rendue.Message(), u"abc");
  EXPECT_EQ(rendue.NomClasseExceptionOrigine(), u"Exception");
}

TEST(ExceptionSerialisable, OtherClassesKeepTheirNameAndMessage) {
  struct TCas {
    std::function<void()> Lever;
    String Message;
    String Classe;
  };
  // The cases cover accented text, an empty message and a standard exception, whose class name
  // arrives without its namespace.
  const TCas cas[] = {
      {[] { throw EConvertError(u"'x' n'est pas une valeur entière correcte"); },
       u"'x' n'est pas une valeur entière correcte", u"EConvertError"},
      {[] { throw EReadError(u""); }, u"", u"EReadError"},
      {[] { throw std::runtime_error("échec"); }, u"échec", u"runtime_error"},
  };
  for (const TCas& c : cas) {
    const auto rendue = Attraper<EExceptionRendueSerialisable>(PayloadDe(c.Lever));
    EXPECT_EQ(rendue.Message(), c.Message);
    EXPECT_EQ(rendue.NomClasseExceptionOrigine(), c.Classe);
  }
}

TEST(ExceptionSerialisable, SerializableClassesComeBackAsThemselves) {
  const auto titre = Attraper<EExceptionSerialisableAvecTitre>(
      PayloadDe([] { throw EExceptionSerialisableAvecTitre(u"message", u"Titre é"); }));
  EXPECT_EQ(titre.Message(), u"message");
  EXPECT_EQ(titre.Titre(), u"Titre é");

  EXPECT_EQ(Attraper<EExceptionSerialisable>(PayloadDe([] { throw EExceptionSerialisable(u"m"); })).Message(), u"m");

  // Comparing the code as well shows that the member written by the derived class travels, not
  // just the message of its base.
  const auto propre = Attraper<EExceptionDeTest>(PayloadDe([] { throw EExceptionDeTest(u"quota", 42); }));
  EXPECT_EQ(propre.Message(), u"quota");
  EXPECT_EQ(propre.Code(), 42);

  // The exception comes from a result here, so the result has to travel inside it and still be a
  // cancellation afterwards.
  auto annulation = Attraper<EResultatAnnulation>(
      PayloadDe([] { Creer<TErreurAnnulation>(u"annulé par l'utilisateur")->CreerException()->Lever(); }));
  EXPECT_EQ(annulation.Message(), u"annulé par l'utilisateur");
  ASSERT_TRUE(annulation.GetResultat());
  EXPECT_TRUE(annulation.GetResultat()->EstAnnulation());

  // A rendered exception passed on again keeps the first class name.
  const TOctets deuxFois = PayloadDe([] { LeverLue(PayloadDe([] { throw EListError(u"l"); })); });
  // EListError is rendered by the inner trip, raised as EExceptionRendueSerialisable and written a
  // second time. The origin must still be EListError and not the name of the rendering class.
  EXPECT_EQ(Attraper<EExceptionRendueSerialisable>(deuxFois).NomClasseExceptionOrigine(), u"EListError");
}

TEST(ExceptionSerialisable, BothEndsCarryTheConnectionContext) {
  IPtr<IContexteSerialisation> contexte = Creer<TContexteSerialisation>();
  // The statics keep their values between tests, so they are cleared first; otherwise a pointer
  // left by an earlier trip could be mistaken for this one.
  EExceptionDeTest::ContexteEcrit = nullptr;
  EExceptionDeTest::ContexteVu = nullptr;
  const TOctets octets = ExceptionEnOctets(EExceptionDeTest(u"m", 1), contexte);
  std::unique_ptr<Exception> lue = ExceptionDepuisOctets(octets, contexte);
  EXPECT_EQ(EExceptionDeTest::ContexteEcrit, contexte.Get());
  EXPECT_EQ(EExceptionDeTest::ContexteVu, contexte.Get());
}

TEST(ExceptionSerialisable, OnlyExceptionClassesAreEverCreated) {
  // The count is shared by the whole process, so it starts from 0 here for the check after the
  // loop to mean something.
  TObjetCompte::Instances = 0;
  // A declared class that is no exception, a result with its complete content, and a nil object:
  // all three must end in the same cast error.
  for (const TOctets& pasUneException : {Chaine("TOBJETCOMPTE"), Chaine("TERREUR") + Entier(0) + Chaine("abc"),
                                         Chaine("NIL")}) {
    try {
      ExceptionDepuisOctets(pasUneException);
      ADD_FAILURE() << "read";
    } catch (const EInvalidCast& e) {
      EXPECT_EQ(e.Message(), ChargerChaineRessource(TextesBibliotheque_RS_TranstypageIncorrect));
    }
  }
  EXPECT_EQ(TObjetCompte::Instances, 0);

  // A name that is no class at all, or no declared name.
  EXPECT_THROW(ExceptionDepuisOctets(Chaine("IFSTOUT")), Exception);
  // The error quotes the name found in the data, which tells an undeclared name from a failed
  // cast.
  try {
    ExceptionDepuisOctets(Chaine("EINCONNUE") + Chaine("m"));
    ADD_FAILURE() << "read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les méta-informations de nom \"EINCONNUE\" sont incomplètes ou manquantes.");
  }
}

TEST(ExceptionSerialisable, UndeclaredClassIsWrittenButCannotBeRead) {
  const TOctets octets = ExceptionEnOctets(EExceptionNonDeclaree(u"m"));
  // Writing needs no declaration: the upper-case class name and the message are there. Reading the
  // same bytes fails, because the name leads to no declared class.
  EXPECT_EQ(octets, Chaine("EEXCEPTIONNONDECLAREE") + Chaine("m"));
  EXPECT_THROW(ExceptionDepuisOctets(octets), Exception);
}

TEST(ExceptionSerialisable, DamagedPayloadsRaiseAndLeakNothing) {
  const TOctets complet = ExceptionEnOctets(EExceptionSerialisableAvecTitre(u"message", u"titre"));
  // Cuts the payload at every length from 0 to one byte short of complete. Each cut must raise,
  // and the length is printed when one does not.
  for (size_t taille = 0; taille < complet.size(); ++taille)
    EXPECT_THROW(ExceptionDepuisOctets(TOctets(complet.begin(), complet.begin() + taille)), Exception) << taille;

  // A length that the data cannot hold is refused before allocation.
  EXPECT_THROW(ExceptionDepuisOctets(Chaine("EEXCEPTIONSERIALISABLE") + Entier(0x7FFFFFF0)), EReadError);
  // Entier(-1) is four 0xFF bytes; a negative length must end in the same read error as one that
  // is too large.
  EXPECT_THROW(ExceptionDepuisOctets(Chaine("EEXCEPTIONSERIALISABLE") + Entier(-1)), EReadError);
}

TEST(ExceptionSerialisable, InterfacesAreNotCounted) {
  EExceptionSerialisableAvecTitre exception(u"m", u"t");
  IInterface* interface = static_cast<IFSTout*>(&exception);
  // The exception lives on the stack, so the count is fixed at 1. Two releases after one _AddRef
  // would bring a real count to zero and destroy an object that the scope still owns.
  EXPECT_EQ(interface->_AddRef(), 1);
  EXPECT_EQ(interface->_Release(), 1);
  EXPECT_EQ(interface->_Release(), 1);

  IPtr<IInterface> trouve;
  EXPECT_EQ(interface->QueryInterface(IFSTout::IID, trouve), S_OK);
  EXPECT_EQ(interface->QueryInterface(IAvecMetaInfoClasse::IID, trouve), S_OK);
  IPtr<IMetaInfoClasse> entree = Interroger<IAvecMetaInfoClasse>(trouve)->GetMetaInfoClasse();
  EXPECT_EQ(entree->GetNom(), u"EEXCEPTIONSERIALISABLEAVECTITRE");
  EXPECT_EQ(entree->GetClasse(), EExceptionSerialisableAvecTitre::ClassInfo());
  EXPECT_EQ(interface->QueryInterface(IExceptionAvecResultat::IID, trouve), E_NOINTERFACE);
  // trouve still held the interface of the previous query; a query that fails must clear it.
  EXPECT_FALSE(trouve);
}

TEST(ExceptionSerialisable, DeclaringTwiceAttachesOneInstantiator) {
  IPtr<IMetaInfoClasse> entree = EExceptionDeTest::DeclarerMetaInfoClasse<EExceptionDeTest>();
  IPtr<IInstanciateur> premier = Interroger<IInstanciateur>(entree);
  ASSERT_TRUE(premier);
  IPtr<IMetaInfoClasse> encore = EExceptionDeTest::DeclarerMetaInfoClasse<EExceptionDeTest>();
  // Declaring again must answer the entry that exists, with its instantiator unchanged, and not
  // add a second one.
  EXPECT_EQ(encore, entree);
  EXPECT_EQ(Interroger<IInstanciateur>(encore), premier);

  // The instantiators make exceptions with an empty message (or no result).
  std::unique_ptr<TObject> instance(premier->Instancier());
  // Instancier gives a raw object that the caller owns, hence the unique_ptr. The cast checks that
  // it is of the declared class.
  auto* exception = dynamic_cast<EExceptionDeTest*>(instance.get());
  ASSERT_NE(exception, nullptr);
  EXPECT_EQ(exception->Message(), u"");
  // Never handed out by interface: nothing would free it.
  EXPECT_FALSE(premier->InstancierInterface());

  IPtr<IInstanciateur> pourResultat =
      Interroger<IInstanciateur>(EResultatAnnulation::DeclarerMetaInfoClasse<EResultatAnnulation>());
  ASSERT_TRUE(pourResultat);
  // Exceptions that carry a result get an instantiator class of their own; the one of
  // EExceptionDeTest must not be of that class.
  EXPECT_NE(dynamic_cast<TInstanciateurEResultat*>(pourResultat.Get()), nullptr);
  EXPECT_EQ(dynamic_cast<TInstanciateurEResultat*>(premier.Get()), nullptr);
  std::unique_ptr<TObject> annulation(pourResultat->Instancier());
  auto* resultat = dynamic_cast<EResultatAnnulation*>(annulation.get());
  ASSERT_NE(resultat, nullptr);
  EXPECT_FALSE(resultat->GetResultat());
}

}  // namespace

}  // namespace ql::test_ExceptionSerialisable
