// Fuzz target of the sent-mail base file: hostile bytes opened as
// "emails.bee" by a real sent-mail base (TNetBaseBBEE over TBaseXiBBEE),
// through its formatter class and file object: header, parameters section,
// each table's block in the layout of the file's data version, the journal.
// Every failure must be an exception of the class library; a crash, a
// sanitizer report, a leak or an allocation beyond the input's size is a
// fault, and so is a refused open that leaves records in the base.
//
// The first byte picks the data version written into the header of the file
// (0: the file's own, else one of kVersionsFuzz), so that the older mail
// layout is reached from seeds written in the current one; the rest is the
// file. Seeds: the base's own writer (a record in every table, with and
// without a journal) and the files of the independent writer of the tests
// (tests/fixtures/base_bbee/). Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "controller/messagerie/bbee/InstanciateurBaseBBEE.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "framework/base/Exception.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace {

namespace fs = std::filesystem;
using namespace ql;

// The data versions the first byte picks (1 to 4).
const std::vector<std::vector<uint32_t>> kVersionsFuzz = {
    {2019, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
// Where the header keeps its data version: the count of its numbers (4 as
// the base writes it), then each number, 4 bytes each.
constexpr size_t kPositionVersionEntete = 16;

const fs::path& CheminFichier() {
  static const TDossierTemporaireTest dossier;
  static const fs::path chemin = dossier.Chemin() / "emails.bee";
  return chemin;
}

void EcrireFichier(const uint8_t* AOctets, size_t ATaille) {
  std::ofstream(CheminFichier(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(AOctets), static_cast<std::streamsize>(ATaille));
}

std::vector<uint8_t> LireFichier(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(flux), std::istreambuf_iterator<char>());
}

String NomFichier() { return Utf8VersString(CheminFichier().string()); }

// A new base on the file, and its file object.
struct TBaseFuzzBBEE {
  TBaseFuzzBBEE() {
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(0, base, netBase);
    NetBase = IPtr<TNetBaseBBEE>(static_cast<TNetBaseBBEE*>(netBase.Get()));
    Fichier = IPtr<TFichierNetBaseBBEE>(dynamic_cast<TFichierNetBaseBBEE*>(NetBase->GetFichier().Get()));
    if (!Fichier) std::abort();
    if (const IPtr<IResultat> nom = Fichier->SetNomFichier(NomFichier(), true); nom && nom->EstErreur()) std::abort();
  }
  ~TBaseFuzzBBEE() {
    Fichier->FermerFichier();
    NetBase->FermerBase();
  }
  IPtr<TInstanciateurBaseBBEE> Instanciateur = Creer<TInstanciateurBaseBBEE>(nullptr, 8196, nullptr);
  IPtr<TNetBaseBBEE> NetBase;
  IPtr<TFichierNetBaseBBEE> Fichier;
};

// A record in every table, references between them.
void Remplir(TBaseXiBBEE& ABase) {
  const uint32_t expediteur =
      ABase.Expediteurs().CreerArticle(TypeExpediteur{0, TypeLoginOffusque(u"jean@exemple.fr"), true});
  ABase.ClesChiffrement().CreerArticle(
      TypeCleChiffrement{0, expediteur, TypeMotDePasseOffusque(u"AB12"), TypeMotDePasseOffusque(u"CD34")});
  TypeEmail email = ABase.Emails().NouveauContenu();
  email.NumeroExpediteur = expediteur;
  email.MessageId = u"<m1@exemple.fr>";
  email.Sujet = TypeLoginOffusque(u"Bonjour");
  email.Date = 45000.5;
  email.EstCompresse = true;
  const uint32_t numEmail = ABase.Emails().CreerArticle(email);
  TypeDestinataire destinataire = ABase.Destinataires().NouveauContenu();
  destinataire.NumeroEmail = numEmail;
  destinataire.AdresseDestinataire = TypeLoginOffusque(u"marie@exemple.fr");
  destinataire.NomDestinataire = u"Marie";
  ABase.Destinataires().CreerArticle(destinataire);
  ABase.QuestionsSecretes().CreerArticle(
      TypeQuestionSecrete{0, expediteur, TypeLoginOffusque(u"Ville ?"), TypeLoginOffusque(u"dupont")});
}

// The base's own file: its bytes; with AJournal, a change journalled after
// the full write.
std::vector<uint8_t> FichierEcrit(bool AJournal) {
  TBaseFuzzBBEE b;
  b.NetBase->SetVersionDonnees(VersionCouranteBaseBBEE(), false);
  if (const IPtr<IResultat> r = b.Fichier->CreerFichier(GOF_LectureEcriture); r && r->EstErreur()) std::abort();
  Remplir(*b.NetBase->GetBaseBBEE());
  if (const IPtr<IResultat> r = b.Fichier->EcrireBase(nullptr, 0, 0, 0, false); r && r->EstErreur()) std::abort();
  if (AJournal) {
    b.NetBase->InclureEtat(kEtatNetBaseChargee);
    b.NetBase->SetEcrivainDirect(b.NetBase->CreerEcrivainCommandesFichier(), nullptr);
    b.NetBase->SetEcritureCommandesActive(true);
    const IPtr<ITransactionBase> changement = b.NetBase->DemarrerTransaction(false);
    b.NetBase->GetBaseBBEE()->Expediteurs().CreerArticle(
        TypeExpediteur{0, TypeLoginOffusque(u"paul@exemple.fr"), false});
    changement->Commit();
    b.NetBase->Flush();
  }
  return LireFichier(CheminFichier());
}

std::vector<uint8_t> Graine(uint8_t AVersion, std::vector<uint8_t> AFichier, size_t ACoupe = 0) {
  if (ACoupe > 0 && ACoupe < AFichier.size()) AFichier.resize(AFichier.size() - ACoupe);
  AFichier.insert(AFichier.begin(), AVersion);
  return AFichier;
}

void ChangerVersion(std::vector<uint8_t>& AOctets, uint8_t AChoix) {
  if (AChoix == 0 || AOctets.size() < kPositionVersionEntete + 20 || AOctets[kPositionVersionEntete] != 4) return;
  const std::vector<uint32_t>& version = kVersionsFuzz[(AChoix - 1u) % kVersionsFuzz.size()];
  for (size_t i = 0; i < 4; ++i)
    for (size_t o = 0; o < 4; ++o)
      AOctets[kPositionVersionEntete + 4 + 4 * i + o] = static_cast<uint8_t>(version[i] >> (8 * o));
}

bool TablesNonVides(TBaseXiBBEE& ABase) {
  for (int32_t i = 0; i < ABase.GetNbTables(); ++i)
    if (ABase.GetTableParIndex(i)->GetNbArticles() != 0) return true;
  return false;
}

void OuvrirFichierFuzz(const uint8_t* AOctets, size_t ATaille, uint8_t AChoix) {
  std::vector<uint8_t> octets(AOctets, AOctets + ATaille);
  ChangerVersion(octets, AChoix);
  EcrireFichier(octets.data(), octets.size());
  TBaseFuzzBBEE b;
  bool refuse = false;
  try {
    // Records left out with an error are an expected answer to hostile
    // bytes: only faults and a half-loaded base matter here.
    static_cast<void>(LireBaseDepuisFichiers(*b.NetBase, *b.Fichier, NomFichier(), {}, false));
  } catch (const Exception&) {
    refuse = true;
  }
  if (refuse && TablesNonVides(*b.NetBase->GetBaseBBEE())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  const std::vector<uint8_t> ecrit = FichierEcrit(false);
  const std::vector<uint8_t> journalise = FichierEcrit(true);
  fuzz::TGraines graines = {{"base", Graine(0, ecrit)},
                            {"base-journal", Graine(0, journalise)},
                            {"base-dechiree", Graine(0, journalise, 7)}};
  for (size_t i = 1; i <= kVersionsFuzz.size(); ++i)
    graines.push_back({"base-version-" + std::to_string(i), Graine(static_cast<uint8_t>(i), ecrit)});
  for (const char* fixture : {"emails_2019001.bee", "emails_1010.bee", "emails_1100.bee"})
    graines.push_back({std::string("fixture-") + fixture,
                       Graine(0, LireFichier(fs::path(QL_DOSSIER_FIXTURES) / "base_bbee" / fixture))});
  fuzz::EcrireGraines(*AArgc, *AArgv, graines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille == 0) return 0;
  OuvrirFichierFuzz(AData + 1, ATaille - 1, AData[0]);
  return 0;
}
