/* A program of the library's users: the C interface through the installed
 * headers, without a window. */
#include <buttons/guzikbox.h>
#include <buttons/guzikbox_editor.h>

#include <stdio.h>

int main(void)
{
    char flags[32];
    BUTTONFLAGS(1, flags, sizeof flags);
    GUZIKBOX_HANDLE block = GuzikboxGlobalAlloc(GUZIKBOX_GMEM_ZEROINIT, 24);
    printf("%s %zu %s\n", flags, GuzikboxGlobalSize(block), GuzikboxLoadString(3));
    GuzikboxGlobalFree(block);
    return 0;
}
