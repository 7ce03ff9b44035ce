// The simcam program as a person runs it: it prints where it listens, serves
// the source's real channel, and leaves when its camera goes away.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <string>
#include <vector>

#include "camera/camera_channel.h"
#include "support/sandbox.h"

namespace {

const std::string kSimcam = std::string(SNAPSRC_BIN_DIR) + "/simcam";

struct Child {
  pid_t pid = -1;
  FILE* out = nullptr;
};

// Standard output, and standard error with it when `with_stderr`.
Child Spawn(std::vector<std::string> args, bool with_stderr = false) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    if (with_stderr) dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  return {pid, fdopen(fds[0], "r")};
}

std::string ReadLine(FILE* f) {
  char line[512] = {};
  if (std::fgets(line, sizeof line, f) == nullptr) return {};
  return line;
}

int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimcamDaemonTest, ServesTheChannelUntilTheCameraGoesAway) {
  Sandbox sandbox;  // its device folder, and no waiting on the camera
  const std::string& devices = sandbox.devices();
  Child child = Spawn({kSimcam, "--devices", devices, "--socket", "cam", "--name", "KX3300A Daemon",
                       "--photo", "160x120", "--gone-after", "1"});
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(ReadLine(child.out),
            "simcam: \"KX3300A Daemon\" with 1 picture listening on " + devices + "/cam\n");

  ResetCameraChannel();
  ASSERT_TRUE(FindCamera("kx3300a"));
  ASSERT_TRUE(OpenCameraHandle());
  uint8_t count = 0;
  WriteCameraRegister(CAMREG_ARG, 0);
  WriteCameraRegister(CAMREG_CMD, CAMCMD_COUNT);
  EXPECT_TRUE(ReadCameraRegister(CAMREG_ARG, &count));
  EXPECT_EQ(count, 1);
  WriteCameraRegister(CAMREG_ARG, 0);
  WriteCameraRegister(CAMREG_CMD, CAMCMD_SELECT);
  std::vector<uint8_t> buffer(160 * 120 + 128);
  EXPECT_EQ(ReadCameraBlock(buffer.data(), buffer.size()), buffer.size());
  EXPECT_EQ(QueryCameraProperty(CAMPROP_ALIVE), 0);
  ReleaseCamera();

  EXPECT_EQ(ReadLine(child.out), "simcam: the camera went away\n");
  EXPECT_EQ(ExitCode(child.pid), 0);
  std::fclose(child.out);
  EXPECT_NE(access((devices + "/cam").c_str(), F_OK), 0);
}

TEST(SimcamDaemonTest, ExplainsItselfAndRefusesNonsense) {
  Child help = Spawn({kSimcam, "--help"});
  EXPECT_EQ(ReadLine(help.out), "Usage: simcam [options]\n");
  // The rest is read too: a help longer than one buffer would otherwise meet
  // a closed pipe.
  while (!ReadLine(help.out).empty()) {
  }
  std::fclose(help.out);
  EXPECT_EQ(ExitCode(help.pid), 0);

  Child bad = Spawn({kSimcam, "--status", "999"});
  std::fclose(bad.out);
  EXPECT_EQ(ExitCode(bad.pid), 2);
}

// A second camera on a name already served must neither take the socket
// from the first nor send the user looking for another device directory.
TEST(SimcamDaemonTest, ASocketNameAlreadyServedIsRefusedWithTheOptionThatHelps) {
  Sandbox sandbox;  // its device folder, and no waiting on the camera
  const std::string& devices = sandbox.devices();
  Child first = Spawn({kSimcam, "--devices", devices, "--socket", "cam", "--photo", "160x120"});
  ASSERT_GT(first.pid, 0);
  EXPECT_EQ(ReadLine(first.out),
            "simcam: \"KX3300A Digital Camera\" with 1 picture listening on " + devices + "/cam\n");

  Child second = Spawn({kSimcam, "--devices", devices, "--socket", "cam", "--photo", "160x120"}, true);
  std::string said;
  for (std::string line = ReadLine(second.out); !line.empty(); line = ReadLine(second.out)) said += line;
  std::fclose(second.out);
  EXPECT_EQ(ExitCode(second.pid), 1);
  EXPECT_NE(said.find("Address already in use"), std::string::npos) << said;
  EXPECT_NE(said.find("--socket NAME"), std::string::npos) << said;
  EXPECT_EQ(said.find("device directory"), std::string::npos) << said;

  // The first camera still answers on its name.
  ResetCameraChannel();
  EXPECT_TRUE(FindCamera("kx3300a"));
  EXPECT_TRUE(OpenCameraHandle());
  ReleaseCamera();

  kill(first.pid, SIGTERM);
  EXPECT_EQ(ExitCode(first.pid), 0);
  std::fclose(first.out);
}

}  // namespace
