// One SOAP call answering 500 remotable records through the run time
// (decode the request, dispatch to a new service object, encode the
// answer), against libxml2 alone parsing then serialising the same answer
// document (xmlReadMemory, xmlDocDumpMemory): the peer is the XML work any
// SOAP stack on libxml2 does at least once per answer. The ratio of the two
// times is what the run time's description-driven codec costs over it.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/Flux.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/texte/Chaine.h"
#include "web/http/soap/InvocateurSoap.h"
#include "web/http/soap/RegistresSoap.h"
#include "web/http/soap/TypesSoap.h"

namespace ql::bench_AppelSoap {

// Lister fills this by casting i % 3, so the number of values here and that modulus go together.
QL_ENUMERATION(TypeEtatFicheBench, efActif, efSuspendu, efArchive)

class TFicheBench : public TRemotable {
  QL_CLASSE(TFicheBench, TRemotable)

 public:
  int32_t Ident = 0;
  String Nom;
  String Courriel;
  bool Actif = false;
  double Score = 0;
  TDateHeureSoap Creation;
  TypeEtatFicheBench Etat = efActif;
  std::vector<String> Groupes;
};
// The fields are listed a second time here, apart from their declarations: one added to the class
// has to be added to this list too.
QL_ARTICLE(TFicheBench, Ident, Nom, Courriel, Actif, Score, Creation, Etat, Groupes)

class TListeFichesBench : public TRemotable {
  QL_CLASSE(TListeFichesBench, TRemotable)

 public:
  std::vector<std::unique_ptr<TFicheBench>> Fiches;
};
QL_ARTICLE(TListeFichesBench, Fiches)

struct ISWFichesBench : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{0B6D3E58-2A71-4C9F-9E14-7F5A2C8D1B30}");
  // Ownership of the returned list passes to the caller: the implementation gives up its own
  // pointer with release().
  virtual TListeFichesBench* Lister(int32_t ANombre) = 0;
};
// The method and parameter names are also element names in kRequete, so a renaming has to be made
// in both places.
QL_SERVICE_INVOCABLE(ISWFichesBench, (Lister, "ANombre"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWFichesBench)

class TSWFichesBench final : public TImplemente<TInvokableClass, ISWFichesBench> {
 public:
  // Builds each record from its index alone, so repeated calls describe the same data. For i = 7:
  // Ident 100007, Actif true (7 % 3 is 1), Score 8.75, Creation 45001, Etat cast from 1, second
  // group "Groupe 7". A count of zero or less gives an empty list, not null.
  TListeFichesBench* Lister(int32_t ANombre) override {
    auto liste = std::make_unique<TListeFichesBench>();
    for (int32_t i = 0; i < ANombre; ++i) {
      auto fiche = std::make_unique<TFicheBench>();
      fiche->Ident = 100000 + i;
      // The degree sign, the dash and the accented letter each take several bytes in UTF-8, so the
      // text is not plain ASCII.
      fiche->Nom = u"Utilisateur n°" + Utf8VersString(std::to_string(i)) + u" — Élodie Martin";
      fiche->Courriel = u"utilisateur" + Utf8VersString(std::to_string(i)) + u"@exemple.invalid";
      fiche->Actif = i % 3 != 0;
      fiche->Score = i * 1.25;
      fiche->Creation.Valeur = 45000.0 + i / 7.0;
      fiche->Etat = static_cast<TypeEtatFicheBench>(i % 3);
      fiche->Groupes = {u"Administrateurs", u"Groupe " + Utf8VersString(std::to_string(i % 17))};
      liste->Fiches.push_back(std::move(fiche));
    }
    return liste.release();
  }
};

constexpr char16_t kEspace[] = u"http://castellan.invalid/soap/bench";
// The default action pattern registered in Enregistrer, with %operationName% replaced by Lister.
constexpr char16_t kAction[] = u"urn:SvcAdminControleur-PortFichesBench#Lister";

// Both benchmarks call this, and the library may run each function several times; the static's
// initialiser makes the registrations happen once per process.
void Enregistrer() {
  static const bool fait = [] {
    RegistreTypesSoap().EnregistrerClasse<TFicheBench>(kEspace);
    RegistreTypesSoap().EnregistrerClasse<TListeFichesBench>(kEspace);
    RegistreTypesSoap().EnregistrerClasse<TypeEtatFicheBench>(kEspace);
    RegistreInvocationSoap().EnregistrerInterface<ISWFichesBench>(kEspace, u"UTF-8");
    RegistreInvocationSoap().EnregistrerOptionsInvocation(ISWFichesBench::IID, {ioDocument, ioHasNamespace});
    RegistreInvocationSoap().EnregistrerActionSoapParDefaut(
        ISWFichesBench::IID, u"urn:SvcAdminControleur-PortFichesBench#%operationName%");
    RegistreInvocationSoap().EnregistrerClasseInvocable<ISWFichesBench, TSWFichesBench>();
    return true;
  }();
  static_cast<void>(fait);
}

// The 500 sets the number of records in the answer, and the t namespace repeats kEspace: the two
// have to change together.
const std::string kRequete =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
    "<env:Body><t:Lister xmlns:t=\"http://castellan.invalid/soap/bench\"><t:ANombre>500</t:ANombre></t:Lister>"
    "</env:Body></env:Envelope>";

std::string Appeler(const TInvocateurSoap& AInvocateur) {
  TFluxLectureOctets requete(reinterpret_cast<const uint8_t*>(kRequete.data()), static_cast<int64_t>(kRequete.size()));
  return AInvocateur.Repondre(kAction, requete);
}

void Appel500Fiches_RunTime(benchmark::State& AEtat) {
  Enregistrer();
  // Made once, outside the timed loop; the request stream and the answer string are made anew, and
  // timed, on each pass.
  const IPtr<TInvocateurSoap> invocateur = Creer<TInvocateurSoap>();
  size_t taille = 0;
  for (auto _ : AEtat) {
    const std::string reponse = Appeler(*invocateur);
    taille = reponse.size();
    benchmark::DoNotOptimize(reponse.data());
  }
  AEtat.counters["octets"] = static_cast<double>(taille);
}
BENCHMARK(Appel500Fiches_RunTime);

void Reponse500Fiches_Libxml2ParseEtDump(benchmark::State& AEtat) {
  Enregistrer();
  const std::string reponse = Appeler(*Creer<TInvocateurSoap>());
  // A fault would be a short document whose timing says nothing about 500 records; after
  // SkipWithError the loop below does not run.
  if (reponse.find("env:Fault") != std::string::npos) AEtat.SkipWithError("the call answered a fault");
  for (auto _ : AEtat) {
    xmlDocPtr document = xmlReadMemory(reponse.data(), static_cast<int>(reponse.size()), nullptr, "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    xmlChar* texte = nullptr;
    int longueur = 0;
    // libxml2 allocates the text, which xmlFree has to release apart from the document; both
    // releases are inside the loop, so they are timed and memory does not grow with the
    // iterations.
    xmlDocDumpMemory(document, &texte, &longueur);
    benchmark::DoNotOptimize(texte);
    xmlFree(texte);
    xmlFreeDoc(document);
  }
  AEtat.counters["octets"] = static_cast<double>(reponse.size());
}
BENCHMARK(Reponse500Fiches_Libxml2ParseEtDump);

}  // namespace ql::bench_AppelSoap
