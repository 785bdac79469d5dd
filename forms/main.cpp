/*
 * Creates the four forms, Form1 first because the first one created becomes the main form and owns
 * the rest.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    platform::Application application(argc, argv);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
    application.createForm(Form4);
    Form1->show();
    return application.exec();
}
