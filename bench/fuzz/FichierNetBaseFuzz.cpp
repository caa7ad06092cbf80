// Fuzz target of the NetBase file reader: hostile bytes read as a user-base
// file, as the file object reads one (header, parameter block, data blocks,
// command journal), after the registry checked its header. Every failure
// must be an exception of the class library; a crash, a sanitizer report, a
// leak or an allocation beyond the input's size is a fault. A read that ends
// must report a journal end inside the file.
//
// The first byte picks the header kind of the read (bit 0) and whether the
// table is skipped as unknown (bit 1); the rest is the file. Built and run by
// scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "framework/base/Exception.h"
#include "tests/data/fichiers/FichierNetBaseDeTest.h"

namespace {

// The base the file is read into: one tiny table, one parameter set, and the
// item of the notification commands.
struct TBaseFuzz {
  TBaseFuzz() {
    Fichier->Items = {Table.get(), Parametres.get()};
    Fichier->Autres = {Notifications.get()};
  }
  ql::IPtr<ql::tests::TFichierNetBaseDeTest> Fichier = ql::Creer<ql::tests::TFichierNetBaseDeTest>();
  ql::TObjetPossede<ql::tests::TNetTableEntiersDeTest> Table =
      ql::CreerPossede<ql::tests::TNetTableEntiersDeTest>(u"Eleves", std::vector<int32_t>{3, 1, 4});
  ql::TObjetPossede<ql::tests::TNetParametresDeTest> Parametres = ql::CreerPossede<ql::tests::TNetParametresDeTest>(
      u"ParametresBase", std::map<ql::String, ql::String>{{u"a", u"1"}});
  ql::TObjetPossede<ql::TNetDonneeNotification> Notifications =
      ql::CreerPossede<ql::TNetDonneeNotification>(nullptr, nullptr);
};

std::vector<uint8_t> GraineFuzz(uint8_t AChoix, size_t ACoupe) {
  TBaseFuzz base;
  ql::TCommandeNotification premiere(base.Notifications.get(), QL_GUID("{CCBFE932-8EE8-4D2B-B508-1F3C99D3E8D7}"), 3,
                                     {1, 2}, {3}, 0x10, {}, 7);
  ql::TCommandeNotification seconde(base.Notifications.get(), ql::TGUID{}, 4, {}, {}, 0x10, {}, 8);
  std::vector<uint8_t> octets = ql::tests::EcrireFichierNetDeTest(*base.Fichier, {&premiere, &seconde});
  if (ACoupe > 0 && ACoupe < octets.size()) octets.resize(octets.size() - ACoupe);
  octets.insert(octets.begin(), AChoix);
  return octets;
}

void LireFichierFuzz(const uint8_t* AOctets, size_t ATaille, uint8_t AChoix) {
  TBaseFuzz base;
  if ((AChoix & 2) != 0) base.Fichier->Ignores = {u"Eleves"};
  const uint8_t genre = AChoix & 1;
  ql::TFluxLectureOctets flux(AOctets, static_cast<int64_t>(ATaille));
  const ql::IPtr<ql::IContexteSerialisation> contexte = ql::Creer<ql::TContexteSerialisation>();
  contexte->SetInterface(ql::kNomContexteNetBase, ql::IPtr<ql::IListeNetDonnees>(base.Fichier));
  ql::TNetFormatter ouvert(flux, contexte);

  const ql::IPtr<ql::IListeNetFormatterClass> registre = ql::tests::ListeNetFormatterClassDeTest(nullptr);
  ql::TypeResultatVerificationEntete verification;
  registre->VerifierEnteteFormatter(genre, ouvert, u".profil", verification);
  if (flux.GetPosition() != 0) std::abort();
  const ql::TClasseNetFormatter* classe = registre->GetClasseLecteurFormatter(ouvert, u".profil");
  if (classe == nullptr) return;

  const std::unique_ptr<ql::TNetFormatter> lecteur = classe->CreerSurFichier(*base.Fichier, ouvert, nullptr);
  // A refused block's result is an expected answer to hostile bytes: only
  // faults and the checks below matter here.
  static_cast<void>(lecteur->LireEntete(genre));
  while (lecteur->BlocDonneesSuivant()) {
    ql::TCustomNetDonnee* item = nullptr;
    static_cast<void>(lecteur->LireBlocDonnees(item));
  }
  while (lecteur->BlocCommandeSuivant()) {
    ql::IPtr<ql::TCommandeModification> commande;
    static_cast<void>(lecteur->LireBlocCommande(commande));
  }
  const ql::TypeFinJournalNetBase& fin = static_cast<ql::TNetDatabaseFormatter&>(*lecteur).GetFinJournal();
  if (fin.FinDernierBlocComplet < 0 || fin.FinDernierBlocComplet + fin.LongueurQueue != static_cast<int64_t>(ATaille))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"base", GraineFuzz(0, 0)},
                           {"base-sav-ignoree", GraineFuzz(3, 0)},
                           {"base-dechiree", GraineFuzz(0, 5)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  try {
    LireFichierFuzz(AData + 1, ATaille - 1, AData[0]);
  } catch (const ql::Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
