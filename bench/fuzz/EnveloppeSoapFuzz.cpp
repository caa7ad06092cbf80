// Fuzz target of the SOAP run time's invoker and decoder on the test port:
// any bytes as a request envelope for the operation the first byte picks.
// The answer is always a well-formed document, a "Response" wrapper or a
// fault, no service object outlives the call, and an envelope read as a
// simple document is answered as the DOM answers it; a crash, a sanitizer
// report, a leak or any other exception escaping is a fault.
//
// Input: one byte (the operation's position in the port, modulo their
// number), then the envelope. Seeds: one envelope per operation, written by
// the run time's encoder. Built and run by scripts/fuzz.sh EnveloppeSoap
// [seconds].
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "framework/base/Flux.h"
#include "framework/texte/Chaine.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlDocumentSimple.h"
#include "tests/web/http/soap/PortSoapDeTest.h"
#include "web/http/soap/CodecSoap.h"
#include "web/http/soap/InvocateurSoap.h"

namespace {

using namespace ql;

const TInterfaceSoap& Port() {
  static const TInterfaceSoap* port = [] {
    test::EnregistrerPortSoapDeTest();
    return RegistreInvocationSoap().Chercher(test::ISWPortSoapDeTest::IID);
  }();
  return *port;
}

// A record with every kind filled.
std::unique_ptr<test::TFicheSoapDeTest> FicheComplete() {
  auto fiche = std::make_unique<test::TFicheSoapDeTest>();
  fiche->Nom = u"Fiche & <é>";
  fiche->Actif = true;
  fiche->Entier = -42;
  fiche->NonSigne = 4000000000u;
  fiche->Court = 65535;
  fiche->Reel = 1.5e-3;
  fiche->Date.Valeur = 46000.5;
  fiche->Octets = {0, 1, 2, 255};
  fiche->Couleur = test::csBleuMarine;
  fiche->Niveau = test::nsMoyen;
  fiche->Etiquettes = {u"a", u"", u"c"};
  fiche->Principale = std::make_unique<test::TSousFicheSoapDeTest>();
  fiche->Principale->Libelle = u"p";
  fiche->Annexes.push_back(std::make_unique<test::TSousFicheSoapDeTest>());
  fiche->Annexes.push_back(nullptr);
  fiche->Suivante = std::make_unique<test::TFicheSoapDeTest>();
  return fiche;
}

// The request envelope of AOperation, its parameters written by the
// encoder with sample values of their kinds.
std::string EnveloppeGraine(const TOperationSoap& AOperation) {
  const std::string espace = StringVersUtf8(Port().EspaceNoms);
  std::string parametres;
  TEncodeurSoap encodeur(parametres);
  for (const TParametreSoap& parametre : AOperation.Parametres) {
    const TTypeSoap* type = parametre.Type;
    switch (type->Genre) {
      case TypeGenreSoap::gsTexte: {
        const String valeur = u"texte é";
        encodeur.Ecrire(parametre.Nom, type, &valeur);
        break;
      }
      case TypeGenreSoap::gsClasse: {
        const std::unique_ptr<test::TFicheSoapDeTest> fiche = FicheComplete();
        encodeur.Ecrire(parametre.Nom, type, &fiche);
        break;
      }
      case TypeGenreSoap::gsTableau: {
        if (type->Element()->Genre == TypeGenreSoap::gsTexte) {
          const std::vector<String> valeur{u"x", u"y"};
          encodeur.Ecrire(parametre.Nom, type, &valeur);
        } else {
          const std::vector<int32_t> valeur{1, -2, 3};
          encodeur.Ecrire(parametre.Nom, type, &valeur);
        }
        break;
      }
      default: {
        // Every other kind is at most 8 bytes; zero is a value of each.
        const uint64_t zero = 0;
        const std::vector<uint8_t> octets{1, 2, 3};
        encodeur.Ecrire(parametre.Nom, type, type->Genre == TypeGenreSoap::gsOctets ? static_cast<const void*>(&octets) : &zero);
        break;
      }
    }
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<env:Body><tns:" + std::string(AOperation.Nom) + " xmlns:tns=\"" + espace +
         "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + parametres + "</tns:" +
         std::string(AOperation.Nom) + "></env:Body></env:Envelope>";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  fuzz::TGraines graines;
  const std::vector<TOperationSoap>& operations = Port().Operations;
  for (size_t k = 0; k < operations.size(); ++k) {
    const std::string enveloppe = EnveloppeGraine(operations[k]);
    std::vector<uint8_t> octets{static_cast<uint8_t>(k)};
    octets.insert(octets.end(), enveloppe.begin(), enveloppe.end());
    graines.emplace_back(std::string(operations[k].Nom), std::move(octets));
  }
  fuzz::EcrireGraines(*AArgc, *AArgv, graines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AOctets, size_t ATaille) {
  if (ATaille == 0) return 0;
  const std::vector<TOperationSoap>& operations = Port().Operations;
  const TOperationSoap& operation = operations[AOctets[0] % operations.size()];
  static const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  TFluxLectureOctets requete(AOctets + 1, static_cast<int64_t>(ATaille - 1));
  const std::string reponse = invocateur->Repondre(Port().ActionSoap(operation.Nom), requete);
  if (test::TSWPortSoapDeTest::Vivants != 0) __builtin_trap();
  platform::TDocumentXml document;
  if (!document.ChargerTexte(reponse)) __builtin_trap();
  const bool faute = reponse.find("<env:Fault>") != std::string::npos;
  const bool resultat = reponse.find("<tns:" + std::string(operation.Nom) + "Response ") != std::string::npos;
  if (faute == resultat) __builtin_trap();
  // An envelope the simple reader takes is answered as the DOM answers it:
  // the same envelope followed by a comment (which only the DOM reads).
  const std::string_view enveloppe(reinterpret_cast<const char*>(AOctets + 1), ATaille - 1);
  platform::TDocumentXmlSimple simple;
  if (enveloppe.starts_with('<') && simple.Charger(enveloppe, kNombreMaxElementsSoapLus)) {
    const std::string parDom = std::string(enveloppe) + "<!---->";
    TFluxLectureOctets requeteDom(reinterpret_cast<const uint8_t*>(parDom.data()), static_cast<int64_t>(parDom.size()));
    if (invocateur->Repondre(Port().ActionSoap(operation.Nom), requeteDom) != reponse) __builtin_trap();
  }
  return 0;
}
