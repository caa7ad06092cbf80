// The update service's errors: their fields in the order the update service
// writes them, read back through the binary formatter and re-created from
// their names, their messages, and one raised by a served method as the
// result of its exception.
#include "controller/miseajour/ErreursSvcMaj.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "controller/miseajour/IntfSvcMaj.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_ErreursSvcMaj {
namespace {

using TEcritureChamps = std::function<void(IFormatter&)>;

// The bytes a writer leaves in a binary formatter.
std::vector<uint8_t> Octets(const std::function<void(IFormatter&)>& AEcriture) {
  // Declared outside the inner block, because the formatter works on its address and must be gone
  // first. The bytes are taken once the block has released the formatter, so nothing it may still
  // write at its end is missed.
  TBytesStream flux;
  {
    IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    AEcriture(*ecrivain);
  }
  return flux.Bytes();
}

// What the update service sends for an error: the fields of TErreur (its
// message ABase), then the error's own.
std::vector<uint8_t> OctetsErreur(StringView ABase, const TEcritureChamps& AChamps) {
  // The base part is produced by serialising a plain TErreur rather than by spelling out its
  // layout here, so the expected bytes follow TErreur if its fields change. The order matters: a
  // reader takes the base's fields first, then those of the derived error.
  return Octets([&](IFormatter& AFormateur) {
    Creer<TErreur>(String(ABase))->Serialiser(AFormateur, TFSTout::Classe());
    AChamps(AFormateur);
  });
}

// One row drives two tests. Rempli and Champs must describe the same values in the same order, as
// the bytes of one are compared with the bytes of the other; Vide has no values and receives them
// by reading.
struct TCasErreur {
  const char* Classe;
  std::function<IPtr<TErreur>()> Vide;        // as the instantiator makes it
  std::function<IPtr<TErreur>()> Rempli;      // with the fields below
  TEcritureChamps Champs;                     // the same fields, as they travel
  const char16_t* Message;
};

template <class T, class... A>
std::function<IPtr<TErreur>()> Fabrique(A... AArguments) {
  // The arguments are captured by copy, so the function can be called long after Fabrique has
  // returned, and each call creates a new error. Without arguments it gives the blank error that
  // the reading test fills.
  return [=] { return IPtr<TErreur>(Creer<T>(AArguments...)); };
}

const std::vector<TCasErreur>& CasErreurs() {
  // Built at the first call and then shared by the tests, which hold references to its rows and do
  // not change them.
  static const std::vector<TCasErreur> cas = {
      {"TSvcMajErreurVersionInexistante", Fabrique<TSvcMajErreurVersionInexistante>(),
       Fabrique<TSvcMajErreurVersionInexistante>(String(u"2025.8.9.0")),
       [](IFormatter& F) { F.EcrireString(u"2025.8.9.0"); }, u"La version 2025.8.9.0 n'est pas disponible."},
      {"TSvcMajErreurVersionEnCours", Fabrique<TSvcMajErreurVersionEnCours>(),
       Fabrique<TSvcMajErreurVersionEnCours>(String(u"2026.1")), [](IFormatter& F) { F.EcrireString(u"2026.1"); },
       u"La version 2026.1 est déjà en cours de téléchargement."},
      {"TSvcMajErreurConnecWinHttp", Fabrique<TSvcMajErreurConnecWinHttp>(),
       Fabrique<TSvcMajErreurConnecWinHttp>(12007), [](IFormatter& F) { F.EcrireInteger(12007); },
       u"Connexion internet impossible. Erreur http 12007."},
      {"TSvcMajErreurPlaceDisqueInsuffisante", Fabrique<TSvcMajErreurPlaceDisqueInsuffisante>(),
       Fabrique<TSvcMajErreurPlaceDisqueInsuffisante>(12, String(u"C:")),
       [](IFormatter& F) {
         // The order on the wire is not the order of the sentence: the remaining megabytes travel
         // first and the drive second, while the message shows C: before 12. Swapping these two
         // lines would break the byte comparison.
         F.EcrireInteger(12);
         F.EcrireString(u"C:");
       },
       u"Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo restants)."},
      {"TSvcMajErreurTypeMimeNonValide", Fabrique<TSvcMajErreurTypeMimeNonValide>(),
       Fabrique<TSvcMajErreurTypeMimeNonValide>(String(u"text/html"), String(u"<html>maintenance</html>")),
       [](IFormatter& F) {
         // Two fields travel but the message shows just the first; the answer's content is read
         // back through IErreurTypeMimeNonValide in a later test.
         F.EcrireString(u"text/html");
         F.EcrireString(u"<html>maintenance</html>");
       },
       u"Le Type Mime n'est pas valide : text/html"},
      {"TSvcMajErreurFichierNonSigne", Fabrique<TSvcMajErreurFichierNonSigne>(),
       Fabrique<TSvcMajErreurFichierNonSigne>(String(u"0x800B0100")),
       [](IFormatter& F) { F.EcrireString(u"0x800B0100"); },
       u"Le fichier reçu n'est pas correctement signé. Code Erreur : 0x800B0100"},
      {"TSvcMajErreurInstallation", Fabrique<TSvcMajErreurInstallation>(),
       Fabrique<TSvcMajErreurInstallation>(String(u"velmora.exe (pid 42)")),
       [](IFormatter& F) { F.EcrireString(u"velmora.exe (pid 42)"); },
       u"Au moins un processus en exécution empêche le lancement de l'installation. velmora.exe (pid 42)"},
      {"TSvcMajErreurSignature", Fabrique<TSvcMajErreurSignature>(), Fabrique<TSvcMajErreurSignature>(),
       [](IFormatter&) {},
       u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il "
       u"télécharge sur ce poste. Veuillez effectuer les mises à jour Windows."},
  };
  return cas;
}

TEST(ErreursSvcMaj, EachErrorReadsItsFieldsInOrderAndBuildsItsMessageFromThem) {
  for (const TCasErreur& c : CasErreurs()) {
    SCOPED_TRACE(c.Classe);
    // Written: the fields of TErreur, then its own in order.
    IPtr<TErreur> rempli = c.Rempli();
    // The filled error must write an empty base message, hence the empty text given to
    // OctetsErreur: its visible sentence is built from its own fields and does not travel.
    EXPECT_EQ(Octets([&](IFormatter& F) { rempli->Serialiser(F, TFSTout::Classe()); }),
              OctetsErreur(u"", c.Champs));
    EXPECT_EQ(rempli->GetTexte(), c.Message);

    // Read from what the update service sends: the base's own message is
    // kept, never shown.
    TBytesStream flux(OctetsErreur(u"message de la base", c.Champs));
    IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    // Starts from the blank error, so the values in the message checked below can have come from
    // the stream alone.
    IPtr<TErreur> lu = c.Vide();
    lu->Deserialiser(*lecteur, TFSTout::Classe());
    // The whole stream must be consumed. A field left unread would leave the position short of the
    // size, and in a longer exchange the next value would then be read from the wrong place.
    EXPECT_EQ(flux.GetPosition(), flux.GetSize());
    EXPECT_EQ(lu->GetTexte(), c.Message);
  }
}

TEST(ErreursSvcMaj, EachErrorIsRecreatedFromItsName) {
  for (const TCasErreur& c : CasErreurs()) {
    SCOPED_TRACE(c.Classe);
    // EcrireObjet is used here instead of Serialiser: it also records which class the object has,
    // and LireObjet needs that to create the right error without being handed a blank one.
    TBytesStream flux(
        Octets([&](IFormatter& F) { F.EcrireObjet(IPtr<IInterface>(c.Rempli()), TFSTout::Classe()); }));
    IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    IPtr<IResultat> relu = Interroger<IResultat>(lecteur->LireObjet(TFSTout::Classe()));
    // Stops the test before the pointer is dereferenced, which is what a class name that cannot be
    // re-created as a result would lead to.
    ASSERT_NE(relu, nullptr);
    EXPECT_TRUE(relu->EstErreur());
    EXPECT_EQ(relu->GetTexte(), c.Message);
    // The message alone would not prove the class, so the name is compared too. The cast to a
    // reference throws if the object is not a TObject, where a pointer cast would give null.
    EXPECT_EQ(StringVersUtf8(dynamic_cast<TObject&>(*relu).ClassName()), c.Classe);
  }
}

TEST(ErreursSvcMaj, TheMimeErrorKeepsTheAnswerAndAnEmptyVersionLeavesTwoBlanks) {
  TBytesStream flux(OctetsErreur(u"", [](IFormatter& F) {
    F.EcrireString(u"text/html");
    F.EcrireString(u"<p>indisponible</p>");
  }));
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  IPtr<TSvcMajErreurTypeMimeNonValide> mime = Creer<TSvcMajErreurTypeMimeNonValide>();
  mime->Deserialiser(*lecteur, TFSTout::Classe());
  // The answer's content is not part of the text, so it is reached through the interface; both
  // fields must have been read, in order, for the two checks below to hold.
  IPtr<IErreurTypeMimeNonValide> interface = Interroger<IErreurTypeMimeNonValide>(IPtr<IInterface>(mime));
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->GetContenuReponse(), u"<p>indisponible</p>");
  EXPECT_EQ(mime->GetTexte(), u"Le Type Mime n'est pas valide : text/html");

  // An error built without arguments still gives a full sentence: the empty version leaves the
  // blanks on either side of it, hence two in a row, and the free space shows as 0.
  EXPECT_EQ(Creer<TSvcMajErreurVersionInexistante>()->GetTexte(), u"La version  n'est pas disponible.");
  EXPECT_EQ(Creer<TSvcMajErreurPlaceDisqueInsuffisante>()->GetTexte(),
            u"Le téléchargement a été annulé. La place disponible sur le lecteur  est insuffisante (0 Mo restants).");
}

TEST(ErreursSvcMaj, AReplyCutShortBuildsNoError) {
  // The stream holds the base's fields and the number 12, then ends where the drive should follow.
  // Reading must raise an exception at that second field rather than give an error with an empty
  // drive.
  TBytesStream flux(OctetsErreur(u"", [](IFormatter& F) { F.EcrireInteger(12); }));
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  EXPECT_THROW(Creer<TSvcMajErreurPlaceDisqueInsuffisante>()->Deserialiser(*lecteur, TFSTout::Classe()), Exception);
}

// An update service whose downloads fail with the error it is given.
class TServiceSvcMajRefusant : public TImplemente<TServiceInvocable, IServiceSvcMaj> {
 public:
  TServiceSvcMajRefusant(TListeProxiesServicesInvocables* AListe, IPtr<TErreur> AErreur)
      : TImplemente(AListe), FErreur(std::move(AErreur)) {}

  void ChangerOptionsMaj(uint32_t, TypeOptionsSvcMaj, int32_t) override {}
  HRESULT ChercherDerniereVersion(uint32_t, bool, TypeVersionV1&) override { return S_OK; }
  bool VersionDisponible(uint32_t, const TypeVersionV1&) override { return false; }
  void TelechargerVersion(uint32_t, const TypeVersionV1&) override {
    // Each call throws a new exception around the same error object, which the service keeps for
    // its whole life.
    throw EResultat(IPtr<IResultat>(FErreur));
  }
  int32_t NombreAutresClientsDeMemeExecutable(uint32_t) override { return 0; }
  void InstallerVersion(uint32_t, const TypeVersionV1&) override {}
  void ValiderParametresWinhttp() override {}
  bool ServiceTelechargementAccessible() override { return true; }
  bool DroitDEcrireDans(const String&) override { return false; }
  String GetJournal(std::span<const String>, int32_t) override { return String(); }
  bool InstallerVersionAEchoue(uint32_t, const TypeVersionV1&, int32_t) override { return false; }
  void ChercherDerniereVersionEx(uint32_t, bool, TypeVersionV1&) override {}

 protected:
  void DeclarerProxies() override {
    // The proxy is generic: its description is derived from IServiceSvcMaj itself, so a method
    // added to the interface needs no separate declaration here.
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IServiceSvcMaj>(), kTousTypesClients, false));
  }

 private:
  IPtr<TErreur> FErreur;
};

TEST(ErreursSvcMaj, AnErrorRaisedByTheServiceGivesTheCallersExceptionItsMessage) {
  // Declared before the service, which is created on this client's list of services. The call
  // below goes through the proxy and comes back as an exception, all within this process.
  test::TClientBoucleLocale client(kTypesClientsSvcMaj);
  CreerService<TServiceSvcMajRefusant>(&client.Services,
                                       IPtr<TErreur>(Creer<TSvcMajErreurPlaceDisqueInsuffisante>(12, String(u"C:"))));
  IPtr<IServiceSvcMaj> distant = client.Service<IServiceSvcMaj>();
  ASSERT_NE(distant, nullptr);
  try {
    distant->TelechargerVersion(42, TypeVersion::Create({2025, 8, 9, 0}).EnOctets());
    // Reached if the call returns normally; without it, a service that raised nothing would pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const EResultat& e) {
    EXPECT_EQ(e.Message(),
              u"Le téléchargement a été annulé. La place disponible sur le lecteur C: est insuffisante (12 Mo "
              u"restants).");
    // The error itself came across, re-created from its name.
    EXPECT_NE(dynamic_cast<TSvcMajErreurPlaceDisqueInsuffisante*>(const_cast<EResultat&>(e).GetResultat().Get()),
              nullptr);
  }
}

}  // namespace
}  // namespace ql::test_ErreursSvcMaj
