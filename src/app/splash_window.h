#pragma once

#include <QWidget>

// The splash window: one picture, no caption and no controls, centred on the screen and kept
// out of the task bar. It closes itself when a key is pressed while it is active and when it
// loses activation.
class SplashWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SplashWindow(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    bool wasActive_ = false;
};
