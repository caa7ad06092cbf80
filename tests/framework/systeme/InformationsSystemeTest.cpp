/*
 * Compares what the system information functions report with the machine itself, using uname, id,
 * hostname and a forked child as independent sources. Pure variants such as InfosOSDepuis and
 * AppUserModelIDDepuisChemin take their input as arguments, so fixed cases can be checked on any
 * machine. The application identifier is process-wide state, which its test saves and puts back.
 */
#include "framework/systeme/InformationsSysteme.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "platform/systeme/Processus.h"

namespace ql::test_InformationsSysteme {
namespace {

std::string SortieCommande(const std::string& ACommande) {
  // The deleter closes the pipe and waits for the command on every way out. If popen fails the
  // pointer is null, the loop is skipped and the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> sortie(popen(ACommande.c_str(), "r"), pclose);
  std::string texte;
  char tampon[256];
  while (sortie && fgets(tampon, sizeof tampon, sortie.get())) texte += tampon;
  while (!texte.empty() && texte.back() == '\n') texte.pop_back();
  return texte;
}

TEST(InformationsSysteme, RestrictionsOfThisSystem) {
  const TypeRestrictionsApiWindows restrictions = RestrictionsDeCeSysteme();
  EXPECT_TRUE(restrictions.Definies);
  EXPECT_TRUE(restrictions.SansMasterkeyDPAPI);
  EXPECT_FALSE(restrictions.SansPreferencesLinguistiquesProcessus);
  EXPECT_FALSE(restrictions.OuvertureFichierAvecWineBrowser);
  EXPECT_TRUE(restrictions.InformationsComplementairesUserAgent.empty());
  EXPECT_TRUE(RestrictionsApiWindows().Definies);
}

TEST(InformationsSysteme, DescriptionOfTheSystem) {
  const String description = DescriptionOS();
  // "Version=" and the leading numbers of the kernel's release.
  std::string release = SortieCommande("uname -r");
  // Cuts at the first character that is neither digit nor dot: 6.1.0-18-amd64 becomes 6.1.0.
  // Without such a character the whole text is kept.
  release = release.substr(0, release.find_first_not_of("0123456789."));
  ASSERT_FALSE(release.empty());
  EXPECT_TRUE(description.starts_with(u"Version=" + Utf8VersString(release) + u";ServicePack=")) << StringVersUtf8(description);
  EXPECT_NE(description.find(u";Type=VER_NT_WORKSTATION;ArchitectureProcesseur="), String::npos);
  EXPECT_EQ(description.find(u";RestrictionsApiWindows="), String::npos);

  struct TCas {
    const char16_t* Machine;
    const char16_t* Architecture;
  };
  // Machine names with no named constant here come out as eight hexadecimal digits; riscv64 gets
  // 0000FFFF.
  for (const TCas& c : {TCas{u"x86_64", u"PROCESSOR_ARCHITECTURE_AMD64"}, TCas{u"i686", u"PROCESSOR_ARCHITECTURE_INTEL"},
                        TCas{u"ia64", u"PROCESSOR_ARCHITECTURE_IA64"}, TCas{u"aarch64", u"0000000C"},
                        TCas{u"riscv64", u"0000FFFF"}}) {
    EXPECT_EQ(InfosOSDepuis(u"6.1.0-18-amd64", c.Machine, u"").ProcesseurArchitecture, c.Architecture);
  }
  const TypeInfoOS infos = InfosOSDepuis(u"6.1.0-18-amd64", u"x86_64", String(200, u'd'));
  EXPECT_EQ(infos.Version, u"6.1.0");
  // The 200 characters passed in are cut to 128.
  EXPECT_EQ(infos.ServicePack.size(), 128u);
  // A dot left at the end of the leading numbers is removed.
  EXPECT_EQ(InfosOSDepuis(u"5.15.", u"x86_64", u"").Version, u"5.15");
}

TEST(InformationsSysteme, AppUserModelID) {
  EXPECT_EQ(AppUserModelIDDepuisChemin(u"/usr/local/bin/castellan"), u"/usr/local/bin/castellan");
  // The /opt prefix is matched without regard to case and replaced by the identifier in braces. It
  // must be a whole path component, which is why /optique below stays as it is.
  EXPECT_EQ(AppUserModelIDDepuisChemin(u"/OPT/quorlane/castellan"), u"{6D809377-6AF0-444B-8957-A3773F02200E}/quorlane/castellan");
  EXPECT_EQ(AppUserModelIDDepuisChemin(u"/optique/castellan"), u"/optique/castellan");
  EXPECT_EQ(AppUserModelIDDepuisChemin(), Utf8VersString(platform::CheminExecutable()));

  const String avant = AppUserModelIDCourant();
  DefinirAppUserModelID(u"Quorlane.Velmora.Console");
  EXPECT_EQ(AppUserModelIDCourant(), u"Quorlane.Velmora.Console");
  String long130;
  for (int i = 0; i < 130; ++i) long130 += static_cast<char16_t>(u'a' + i % 26);
  DefinirAppUserModelID(long130);
  // More than 127 characters are shortened from the middle: the first 63 and the last 64 are kept,
  // so 130 characters lose the 3 at positions 63 to 65. Exactly 127 pass unchanged, as checked
  // next.
  EXPECT_EQ(AppUserModelIDCourant(), long130.substr(0, 63) + long130.substr(130 - 64));
  DefinirAppUserModelID(long130.substr(0, 127));
  EXPECT_EQ(AppUserModelIDCourant(), long130.substr(0, 127));
  DefinirAppUserModelID(avant);
}

TEST(InformationsSysteme, UserAndSession) {
  const String utilisateur = NomUtilisateur();
  const String connexion = Utf8VersString(SortieCommande("id -un"));
  ASSERT_FALSE(connexion.empty());
  EXPECT_TRUE(utilisateur.ends_with(u"\\" + connexion)) << StringVersUtf8(utilisateur);
  EXPECT_EQ(utilisateur, Utf8VersString(SortieCommande("hostname")) + u"\\" + connexion);
  EXPECT_EQ(GetIdSessionProcessus(), platform::NumeroSessionProcessus());
}

TEST(InformationsSysteme, ProcessesAliveAndPresent) {
  const uint32_t courant = platform::IdentifiantProcessusCourant();
  EXPECT_TRUE(ProcessusActif(courant));
  EXPECT_TRUE(ProcessusPresent(courant));

  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    // The child sleeps until the parent kills it, so it is sure to be alive for the two checks.
    // _exit would end it without running the test program's exit handlers.
    pause();
    _exit(0);
  }
  EXPECT_TRUE(ProcessusActif(static_cast<uint32_t>(enfant)));
  EXPECT_TRUE(ProcessusPresent(static_cast<uint32_t>(enfant)));
  kill(enfant, SIGKILL);
  int etat = 0;
  // A killed child keeps its process entry until its parent waits for it, so the negative answers
  // below are asked after this call.
  ASSERT_EQ(waitpid(enfant, &etat, 0), enfant);
  EXPECT_FALSE(ProcessusActif(static_cast<uint32_t>(enfant)));
  EXPECT_FALSE(ProcessusPresent(static_cast<uint32_t>(enfant)));

  // A process of another user exists, though it may not be signalled.
  if (geteuid() != 0) {
    EXPECT_TRUE(ProcessusActif(1));
    EXPECT_TRUE(ProcessusPresent(1));
  }
  // Identifiers kill would read as process groups answer no, and signal nothing.
  for (const uint32_t pid : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(ProcessusActif(pid)) << pid;
    EXPECT_FALSE(ProcessusPresent(pid)) << pid;
  }
}

TEST(InformationsSysteme, NoManagementInstrumentation) {
  IPtr<IInterface> service;
  EXPECT_EQ(ConnecterWmi(u"root\\cimv2", service), REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(service);
  IPtr<IInterface> objet;
  // The result is a signed 32-bit code with its top bit set; the cast lets it be compared with the
  // unsigned literal.
  EXPECT_EQ(static_cast<uint32_t>(WmiObjetSuivant(nullptr, objet)), 0x80030012u);
  String valeur = u"x";
  int32_t type = 1, flavour = 1;
  EXPECT_EQ(static_cast<uint32_t>(WmiPropriete(nullptr, u"Caption", valeur, type, flavour)), 0x80030057u);
  // The failing call still clears the output text, which held x before.
  EXPECT_TRUE(valeur.empty());
}

}  // namespace
}  // namespace ql::test_InformationsSysteme
